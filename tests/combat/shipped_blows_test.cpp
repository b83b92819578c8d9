// Every blow of the shipped fighters lands: with their own prefabs, clips and swords, a target standing in front
// at the distances the enemies and the player fight from takes each blow once, with that blow's damage.

#include "combat/combat_fixture.hpp"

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

constexpr const char* kHero = "prefabs/hero.json";
constexpr const char* kSoldier = "prefabs/enemy_soldier.json";
constexpr const char* kBrute = "prefabs/enemy_brute.json";
constexpr const char* kQuick = "prefabs/enemy_quick.json";

/// An attacker at the origin facing right and a target `distance` in front of it facing back, on a floor, with
/// their controllers off: only the test's requests move them.
struct Duel : MotorScene {
  CharacterMotor* attacker = nullptr;
  CharacterMotor* target = nullptr;
  BlowRecord* record = nullptr;

  Duel(const char* attackerPrefab, const char* targetPrefab, float distance) {
    floor();
    attacker = fighter(attackerPrefab, Vec3(0), CharacterDirection::Right);
    target = fighter(targetPrefab, Vec3(distance, 0, 0), CharacterDirection::Left);
    if (!attacker || !target) return;
    record = target->gameObject().AddComponent<BlowRecord>();
    gameFrames(30);  // settled on the floor, facing each other
  }

  CharacterMotor* fighter(const char* path, Vec3 feet, CharacterDirection direction) {
    GameObject* o = prefab(path, feet);
    if (!o) return nullptr;
    for (const char* controller : {"PlayerController", "AIController", "CharacterSleep"})
      if (Component* c = o->GetComponentByName(controller)) c->setEnabled(false);
    auto* motor = o->GetComponent<CharacterMotor>();
    motor->Direction = direction;
    return motor;
  }
  /// The single attack: attack pressed while walking (for one frame) toward the target.
  void single() {
    attacker->InputMovement(1);
    attacker->InputAttack();
    gameFrames(90);
  }
  /// The whole combo: attack pressed every frame until its last blow is under way, then left to finish.
  void combo() {
    const int last = static_cast<int>(weaponOf(*attacker).Combo.size()) - 1;
    for (int i = 0; i < 120 && !(attacker->IsAttacking() && stateOf<int>(*attacker, "_comboIndex") == last); ++i) {
      attacker->InputAttack();
      gameFrames(1);
    }
    gameFrames(90);
  }
};

TEST(ShippedBlows, EveryBlowStrikesATargetInFrontOnceWithItsDamage) {
  struct Case {
    const char *attacker, *target;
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
      SCOPED_TRACE(std::string(c.attacker) + (c.combo ? " combo" : " single attack") + " on " + c.target + " " +
                   std::to_string(distance) + " in front");
      Duel duel(c.attacker, c.target, distance);
      ASSERT_TRUE(duel.attacker && duel.target);
      if (c.combo) duel.combo();
      else duel.single();
      EXPECT_EQ(duel.record->damages, c.damages);
    }
}

}  // namespace
}  // namespace lb
