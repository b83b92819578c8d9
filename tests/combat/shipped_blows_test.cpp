// Every blow of the shipped fighters lands: with their own prefabs, clips and swords, a target standing in front
// at the distances the enemies and the player fight from takes each blow once, with that blow's damage.

#include "combat/combat_fixture.hpp"
#include "platform/scene/scene_loader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lb {

/// The damage of every "OnHit" its object receives, in order.
class BlowRecord : public Component {
  LB_COMPONENT(BlowRecord)
 public:
  std::vector<float> damages;
  void OnHit(const Hit& hit) { damages.push_back(hit.Damage); }
};
LB_REGISTER_COMPONENT(BlowRecord) { type.method<&BlowRecord::OnHit>("OnHit"); }

namespace {
using namespace test;

constexpr double kGameFrame = 1.0 / 60;

struct Fighter {
  const char* prefab;
  const char* object;
};
constexpr Fighter kHero{"prefabs/hero.json", "Hero"};
constexpr Fighter kSoldier{"prefabs/enemy_soldier.json", "Soldier"};
constexpr Fighter kBrute{"prefabs/enemy_brute.json", "Brute"};
constexpr Fighter kQuick{"prefabs/enemy_quick.json", "Quick"};

/// An attacker at the origin facing right and a target `distance` in front of it facing back, on a floor, with
/// their controllers off: only the test's requests move them.
struct Duel {
  World world;
  CharacterMotor* attacker = nullptr;
  CharacterMotor* target = nullptr;
  BlowRecord* record = nullptr;

  Duel(const Fighter& a, const Fighter& t, float distance) {
    world.makeCurrent();
    HitPauseManager::Pause(0, 0);
    const std::string scene = std::string(R"({ "objects": [
        { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [30, 1, 30] } ] },
        { "prefab": ")") + a.prefab + R"(", "position": [0, 0, 0], "set": { "CharacterMotor": { "Direction": "Right" } } },
        { "prefab": ")" + t.prefab + R"(", "position": [)" + std::to_string(distance) +
                              R"(, 0, 0], "set": { "CharacterMotor": { "Direction": "Left" } } } ] })";
    SceneLoadResult result = LoadSceneText(world, scene, "duel.json");
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.errors.front().text());
    GameObject* attackerObject = world.Find(a.object);
    GameObject* targetObject = world.Find(t.object);
    if (!attackerObject || !targetObject) return;
    for (GameObject* o : {attackerObject, targetObject})
      for (const char* controller : {"PlayerController", "AIController", "CharacterSleep"})
        if (Component* c = o->GetComponentByName(controller)) c->setEnabled(false);
    attacker = attackerObject->GetComponent<CharacterMotor>();
    target = targetObject->GetComponent<CharacterMotor>();
    record = targetObject->AddComponent<BlowRecord>();
    frames(30);  // settled on the floor
  }
  ~Duel() { HitPauseManager::Pause(0, 0); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.stepFrame(kGameFrame);
  }
  /// The single attack: attack pressed while walking (for one frame) toward the target.
  void single() {
    attacker->InputMovement(1);
    attacker->InputAttack();
    frames(90);
  }
  /// The whole combo: attack pressed every frame until its last blow is under way, then left to finish.
  void combo() {
    const int last = static_cast<int>(weaponOf(*attacker).Combo.size()) - 1;
    for (int i = 0; i < 120 && !(attacker->IsAttacking() && stateOf<int>(*attacker, "_comboIndex") == last); ++i) {
      attacker->InputAttack();
      frames(1);
    }
    frames(90);
  }
};

TEST(ShippedBlows, EveryBlowStrikesATargetInFrontOnceWithItsDamage) {
  struct Case {
    Fighter attacker, target;
    bool combo;
    std::vector<float> damages;  // one per blow
  };
  const Case cases[] = {
      {kHero, kSoldier, false, {50}},          // the single attack
      {kHero, kSoldier, true, {40, 40, 70}},   // each step of the combo
      {kBrute, kHero, false, {35}},            // the brute's only blow
      {kSoldier, kHero, false, {15}},
      {kSoldier, kHero, true, {15, 15}},
      {kQuick, kHero, false, {9}},
      {kQuick, kHero, true, {8, 8, 8}},
  };
  for (const Case& c : cases)
    for (float distance : {0.6f, 0.8f, 1.0f}) {
      SCOPED_TRACE(std::string(c.attacker.object) + (c.combo ? " combo" : " single attack") + " on a " +
                   c.target.object + " " + std::to_string(distance) + " in front");
      Duel duel(c.attacker, c.target, distance);
      ASSERT_TRUE(duel.attacker && duel.target);
      if (c.combo) duel.combo();
      else duel.single();
      EXPECT_EQ(duel.record->damages, c.damages);
    }
}

}  // namespace
}  // namespace lb
