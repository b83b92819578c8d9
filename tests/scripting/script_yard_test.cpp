// The demo scene plays as built: the key opens the door's lock, the ferry crosses the pit, and the death zone at
// the bottom of the pit starts the level again.

#include "script_fixture.hpp"

#include "scene_world.hpp"
#include "scripting/on_action.hpp"

namespace lb::test {
namespace {

struct ScriptYard : SceneWorld {
  void SetUp() override { load("script_yard"); }
  GameObject* find(const char* name) const { return world.Find(name); }
  CharacterMotor& hero() const { return *find("Hero")->GetComponent<CharacterMotor>(); }
  void put(Vec3 feet) { hero().transform().setPosition(feet); }
};

TEST_F(ScriptYard, TheKeyOpensTheDoorAndTheFerryCrossesThePit) {
  frames(5);
  put(Vec3(6.5f, 0, 0));
  frames(5);
  EXPECT_EQ(hero().Action(), nullptr) << "the lock wants the key";

  put(Vec3(3, 0, 0));
  frames(5);
  EXPECT_EQ(find("Key"), nullptr) << "picked up";
  EXPECT_EQ(find("Hero")->GetComponent<CharacterInventory>()->Count("Key"), 1);

  put(Vec3(6.5f, 0, 0));
  frames(5);
  auto* lock = hero().Action<OnAction>();
  ASSERT_NE(lock, nullptr);
  const float doorY = find("Door")->transform().position().y;
  lock->Execute(&hero().gameObject());
  frames(60);
  EXPECT_NEAR(find("Door")->transform().position().y, doorY + 3.2f, 1e-3f);
  EXPECT_EQ(hero().Action(), nullptr) << "the key is spent and the door is open";

  const float ferryX = find("Ferry")->transform().position().x;
  frames(120);
  EXPECT_GT(find("Ferry")->transform().position().x, ferryX + 1);
}

TEST_F(ScriptYard, FallingIntoThePitStartsTheLevelAgain) {
  frames(5);
  GameObject* first = find("Hero");
  put(Vec3(13, -4.5f, 0));
  frames(2);
  EXPECT_FALSE(hero().IsAlive);
  frames(60 * 2 + 5);
  ASSERT_NE(find("Hero"), nullptr);
  EXPECT_NE(find("Hero"), first) << "a new level";
  EXPECT_TRUE(hero().IsAlive);
  EXPECT_NEAR(hero().transform().position().x, 0, 0.1f);
}

}  // namespace
}  // namespace lb::test
