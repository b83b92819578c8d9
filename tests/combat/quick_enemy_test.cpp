// The quick enemy against the soldier, both as shipped, each alone with the hero on a floor: the quick one closes
// in faster, strikes sooner from nearer, hurts less per blow and falls to fewer of the hero's blows.

#include "characters/character_health.hpp"
#include "characters/character.hpp"
#include "characters/hit_pause_manager.hpp"
#include "controllers/ai_controller.hpp"
#include "motor/character_motor.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_loader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lb {
namespace {

constexpr float kFrame = 1.0f / 60;

struct Duel {
  float firstBlowSeconds = -1;  // from the hero coming within notice distance
  float firstBlowDamage = 0;
  float gapAtFirstBlow = 0;     // horizontal distance between the two when it landed
  float approachSpeed = 0;      // units/s covered while closing in
  int blowsToFall = 0;          // the hero's blows that struck it until it died
  bool diedForGood = false;     // dead, out of the registry, on the fallen layer
};

// The hero stands still 3 units in front of the enemy, which notices it and attacks; after its first blow the
// hero strikes back until the enemy dies.
Duel fight(const std::string& prefab) {
  Duel d;
  World world;
  world.makeCurrent();
  HitPauseManager::Pause(0, 0);
  Assets::setRoot(LB_ASSETS_DIR);
  const std::string scene = R"({ "objects": [
    { "name": "Floor", "position": [0, -1, 0], "components": [ { "type": "BoxCollider", "size": [60, 2, 4] } ] },
    { "prefab": "prefabs/hero.json", "position": [0, 0, 0] },
    { "prefab": ")" + prefab + R"(", "id": "enemy", "position": [3, 0, 0],
      "set": { "CharacterMotor": { "Direction": "Left" } } } ] })";
  SceneLoadResult loaded = LoadSceneText(world, scene, "duel.json");
  EXPECT_TRUE(loaded.ok()) << (loaded.errors.empty() ? "" : loaded.errors.front().message);
  if (!loaded.ok()) return d;
  GameObject* hero = world.Find("Hero");
  GameObject* enemy = nullptr;
  for (const Character& c : Characters::All())
    if (c.Object.get() && c.Object.get() != hero) enemy = c.Object.get();
  EXPECT_TRUE(hero && enemy);
  if (!hero || !enemy) return d;
  auto& heroHealth = *hero->GetComponent<CharacterHealth>();
  auto& enemyHealth = *enemy->GetComponent<CharacterHealth>();
  auto& enemyMotor = *enemy->GetComponent<CharacterMotor>();
  auto* heroMotor = hero->GetComponent<CharacterMotor>();
  heroMotor->Direction = CharacterDirection::Right;
  float startX = enemy->transform().position().x;

  int frame = 0;
  for (; frame < 600 && heroHealth.Health == heroHealth.MaxHealth; ++frame) world.stepFrame(kFrame);
  if (heroHealth.Health == heroHealth.MaxHealth) return d;
  d.firstBlowSeconds = frame * kFrame;
  d.firstBlowDamage = heroHealth.MaxHealth - heroHealth.Health;
  float enemyX = enemy->transform().position().x;
  d.gapAtFirstBlow = std::abs(enemyX - hero->transform().position().x);
  d.approachSpeed = (startX - enemyX) / d.firstBlowSeconds;

  // Strike back: a press every 0.3 s, counting the blows that took health off.
  float last = enemyHealth.Health;
  for (int i = 0; i < 1200 && enemyMotor.IsAlive; ++i) {
    if (i % 18 == 0) heroMotor->InputAttack();
    world.stepFrame(kFrame);
    if (enemyHealth.Health < last) ++d.blowsToFall;
    last = enemyHealth.Health;
  }
  for (int i = 0; i < 120; ++i) world.stepFrame(kFrame);
  bool registered = false;
  for (const Character& c : Characters::All()) registered = registered || c.Object.get() == enemy;
  d.diedForGood = !enemyMotor.IsAlive && !registered && enemy->layer() == 9;
  HitPauseManager::Pause(0, 0);
  return d;
}

TEST(QuickEnemy, PassesTheChecker) {
  for (const DataError& e : CheckSceneFile(std::string(LB_ASSETS_DIR) + "/prefabs/enemy_quick.json", true))
    ADD_FAILURE() << e.text();
}

TEST(QuickEnemy, IsFasterNearerWeakerAndFrailerThanTheSoldier) {
  Duel soldier = fight("prefabs/enemy_soldier.json");
  Duel quick = fight("prefabs/enemy_quick.json");
  ASSERT_GT(soldier.firstBlowSeconds, 0) << "the soldier strikes the hero";
  ASSERT_GT(quick.firstBlowSeconds, 0) << "the quick one strikes the hero";
  EXPECT_LT(quick.firstBlowSeconds, soldier.firstBlowSeconds);
  EXPECT_GT(quick.approachSpeed, soldier.approachSpeed);
  EXPECT_LT(quick.gapAtFirstBlow, soldier.gapAtFirstBlow) << "a shorter reach: it comes nearer to land a blow";
  EXPECT_LT(quick.firstBlowDamage, soldier.firstBlowDamage);
  EXPECT_GT(quick.blowsToFall, 0);
  EXPECT_LT(quick.blowsToFall, soldier.blowsToFall);
  EXPECT_TRUE(quick.diedForGood);
  EXPECT_TRUE(soldier.diedForGood);
}

}  // namespace
}  // namespace lb
