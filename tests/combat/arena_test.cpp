// The enemy prefabs and the arena scene: they pass the checker, load, and their enemies fight the hero.

#include "combat/combat_fixture.hpp"
#include "controllers/ai_controller.hpp"
#include "platform/scene/scene_loader.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {
using namespace test;

TEST(Arena, TheSoldierNoticesTheHeroComingNearAndStrikesIt) {
  // Each data error is added as its own failure and the test goes on, so one run lists them all
  // for both prefabs.
  for (const char* file : {"prefabs/enemy_soldier.json", "prefabs/enemy_brute.json"})
    for (const DataError& e : CheckSceneFile(std::string(LB_ASSETS_DIR) + "/" + file, true))
      ADD_FAILURE() << e.text();
  World world;
  world.makeCurrent();
  // The pause is reached through the class, not this world, so it is zeroed here and again at the
  // end to keep tests apart.
  HitPauseManager::Pause(0, 0);
  SceneLoadResult result = LoadSceneFile(world, std::string(LB_ASSETS_DIR) + "/scenes/arena.json");
  ASSERT_TRUE(result.ok()) << result.errors.front().message;
  GameObject* hero = world.Find("Hero");
  GameObject* soldier = world.Find("Soldier");
  ASSERT_TRUE(hero && soldier && world.Find("Brute"));
  // The hero starts far enough off that 0.6 s pass with the soldier still on patrol.
  for (int i = 0; i < 30; ++i) world.stepFrame(kFrame);
  auto* ai = soldier->GetComponent<AIController>();
  EXPECT_EQ(ai->State, AIState::Patrol);

  hero->transform().setPosition(Vec3(4.5f, 0, 0));
  auto& health = *hero->GetComponent<CharacterHealth>();
  int frames = 0;
  // Stops at the first loss of health, or after 400 frames (8 s).
  while (health.Health == health.MaxHealth && frames < 400) {
    world.stepFrame(kFrame);
    ++frames;
  }
  // No `Attack` call was made, so the soldier found this target itself.
  EXPECT_EQ(ai->Target.get(), hero);
  EXPECT_LT(health.Health, health.MaxHealth);
  HitPauseManager::Pause(0, 0);
}

}  // namespace
}  // namespace lb
