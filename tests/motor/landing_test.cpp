// Coming to rest: the shipped characters dropped on a flat floor settle at its height with one landing, and stay
// there; so does a character getting up from a knock-down and one standing still on a steep slope.

#include "motor/motor_fixture.hpp"
#include "platform/scene/scene_loader.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lb {

/// Counts "OnLand"s on its object.
class LandingCounter : public Component {
  LB_COMPONENT(LandingCounter)
 public:
  int landings = 0;
  void OnLand(float) { ++landings; }
};
LB_REGISTER_COMPONENT(LandingCounter) { type.method<&LandingCounter::OnLand>("OnLand"); }

namespace {

constexpr double kGameFrame = 1.0 / 60;  // the game's frame: fixed steps fall between frames unevenly
constexpr float kRestTolerance = 0.01f;

/// A floor 20 wide whose top is at y = 0 and one prefab instance (object `name`) with its feet at `feet`.
struct DropScene {
  World world;
  GameObject* character = nullptr;
  CharacterMotor* motor = nullptr;
  LandingCounter* counter = nullptr;

  DropScene(const std::string& prefab, const std::string& name, Vec3 feet, const std::string& extra = "") {
    const std::string scene = R"({ "objects": [
        { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [20, 1, 20] } ] },
        )" + extra + R"(
        { "prefab": ")" + prefab + R"(", "position": [)" + std::to_string(feet.x) + "," + std::to_string(feet.y) +
                              "," + std::to_string(feet.z) + "] } ] }";
    SceneLoadResult result = LoadSceneText(world, scene, "drop.json");
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.errors.front().text());
    character = world.Find(name);
    if (!character) return;
    motor = character->GetComponent<CharacterMotor>();
    counter = character->AddComponent<LandingCounter>();
  }
  float feet() const { return character->transform().position().y; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.stepFrame(kGameFrame);
  }
};

struct Prefab {
  const char* path;
  const char* object;
};
constexpr Prefab kPrefabs[] = {{"prefabs/test_character.json", "TestCharacter"}, {"prefabs/hero.json", "Hero"}};

TEST(Landing, DroppedOnAFloorComesToRestAtItsHeightWithOneLanding) {
  for (const Prefab& prefab : kPrefabs)
    for (float height : {0.3f, 0.6f, 1.0f, 3.0f}) {
      SCOPED_TRACE(std::string(prefab.path) + " dropped from " + std::to_string(height));
      DropScene s(prefab.path, prefab.object, Vec3(0, height, 0));
      ASSERT_TRUE(s.motor);
      int frame = 0;
      while (s.counter->landings == 0 && frame++ < 60) s.frames(1);
      ASSERT_EQ(s.counter->landings, 1) << "still falling after a second";
      // From the first frame the ground probe reaches the floor: grounded throughout, never sunk into it.
      float lowest = s.feet();
      for (int i = 0; i < 180; ++i) {
        s.frames(1);
        lowest = std::min(lowest, s.feet());
        ASSERT_TRUE(s.motor->IsGrounded()) << "frame " << i << " after the first touch";
        if (i >= 60) EXPECT_NEAR(s.feet(), 0, kRestTolerance) << "frame " << i << " after the first touch";
      }
      EXPECT_GT(lowest, -kRestTolerance);
      EXPECT_EQ(s.counter->landings, 1);
    }
}

TEST(Landing, KnockedOverByADashGetsUpAndStaysOnTheFloor) {
  DropScene s("prefabs/hero.json", "Hero", Vec3(0));
  ASSERT_TRUE(s.motor);
  s.frames(30);
  const int landings = s.counter->landings;
  // What a knocking dash does to the characters it runs into.
  test::bodyOf(*s.motor).AddForce(Vec3(200, 200, 0));
  s.motor->KnockOut(true);
  s.frames(1);
  EXPECT_TRUE(s.motor->IsFalling());
  s.frames(59);  // thrown up and back down
  float highest = s.feet();
  for (int i = 0; i < 240; ++i) {  // down, up again (the hero's controller asks), and standing for a while
    s.frames(1);
    highest = std::max(highest, s.feet());
    ASSERT_TRUE(s.motor->IsGrounded()) << "frame " << i;
  }
  EXPECT_FALSE(s.motor->IsFalling());
  EXPECT_NEAR(highest, 0, kRestTolerance);
  EXPECT_EQ(s.counter->landings, landings + 1);  // thrown up once, landed once
}

TEST(Landing, StandingStillFacingUpASteepSlopeStaysPut) {
  // A 40° slope rising toward +X (the hero faces +X), its surface through the origin.
  const std::string slope = R"({ "name": "Slope", "position": [0.3214, -0.3830, 0], "rotation": [0, 0, 40],
      "components": [ { "type": "BoxCollider", "size": [20, 1, 4] } ] },)";
  DropScene s("prefabs/hero.json", "Hero", Vec3(0, 0.3f, 0), slope);
  ASSERT_TRUE(s.motor);
  s.frames(60);
  ASSERT_TRUE(s.motor->IsGrounded());
  const Vec3 settled = s.character->transform().position();
  s.frames(120);
  EXPECT_LT(Distance(s.character->transform().position(), settled), kRestTolerance);
  EXPECT_TRUE(s.motor->IsGrounded());
}

}  // namespace
}  // namespace lb
