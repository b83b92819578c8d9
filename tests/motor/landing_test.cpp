// Coming to rest: the shipped characters dropped on a flat floor settle at its height with one landing, and stay
// there; so does a character getting up from a knock-down and one standing still on a steep slope.

#include "motor/motor_fixture.hpp"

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

constexpr float kRestTolerance = 0.01f;

/// A floor whose top is at y = 0 and a shipped character with its feet at `feet`, counting its landings.
struct DropScene : test::MotorScene {
  GameObject* character = nullptr;
  CharacterMotor* motor = nullptr;
  LandingCounter* counter = nullptr;

  DropScene(const std::string& prefab, Vec3 feet, const std::function<void(MotorScene&)>& ground = {}) {
    floor();
    if (ground) ground(*this);
    character = this->prefab(prefab, feet);
    if (!character) return;
    motor = character->GetComponent<CharacterMotor>();
    counter = character->AddComponent<LandingCounter>();
  }
  float feet() const { return character->transform().position().y; }
};

constexpr const char* kPrefabs[] = {"prefabs/test_character.json", "prefabs/hero.json"};

TEST(Landing, DroppedOnAFloorComesToRestAtItsHeightWithOneLanding) {
  for (const char* prefab : kPrefabs)
    for (float height : {0.3f, 0.6f, 1.0f, 3.0f}) {
      SCOPED_TRACE(std::string(prefab) + " dropped from " + std::to_string(height));
      DropScene s(prefab, Vec3(0, height, 0));
      ASSERT_TRUE(s.motor);
      int frame = 0;
      while (s.counter->landings == 0 && frame++ < 60) s.gameFrames(1);
      ASSERT_EQ(s.counter->landings, 1) << "still falling after a second";
      // From the first frame the ground probe reaches the floor: grounded throughout, never sunk into it.
      float lowest = s.feet();
      for (int i = 0; i < 180; ++i) {
        s.gameFrames(1);
        lowest = std::min(lowest, s.feet());
        ASSERT_TRUE(s.motor->IsGrounded()) << "frame " << i << " after the first touch";
        if (i >= 60) EXPECT_NEAR(s.feet(), 0, kRestTolerance) << "frame " << i << " after the first touch";
      }
      EXPECT_GT(lowest, -kRestTolerance);
      EXPECT_EQ(s.counter->landings, 1);
    }
}

TEST(Landing, KnockedOverByADashGetsUpAndStaysOnTheFloor) {
  DropScene s("prefabs/hero.json", Vec3(0));
  ASSERT_TRUE(s.motor);
  s.gameFrames(30);
  const int landings = s.counter->landings;
  // What a knocking dash does to the characters it runs into.
  test::bodyOf(*s.motor).AddForce(Vec3(200, 200, 0));
  s.motor->KnockOut(true);
  s.gameFrames(1);
  EXPECT_TRUE(s.motor->IsFalling());
  s.gameFrames(59);  // thrown up and back down
  float highest = s.feet();
  for (int i = 0; i < 240; ++i) {  // down, up again (the hero's controller asks), and standing for a while
    s.gameFrames(1);
    highest = std::max(highest, s.feet());
    ASSERT_TRUE(s.motor->IsGrounded()) << "frame " << i;
  }
  EXPECT_FALSE(s.motor->IsFalling());
  EXPECT_NEAR(highest, 0, kRestTolerance);
  EXPECT_EQ(s.counter->landings, landings + 1);  // thrown up once, landed once
}

TEST(Landing, StandingStillFacingUpASteepSlopeStaysPut) {
  // A 40° slope rising toward +X (the hero faces +X), its surface through the origin.
  DropScene s("prefabs/hero.json", Vec3(0, 0.3f, 0), [](test::MotorScene& m) {
    m.box("Slope", Vec3(0.3214f, -0.3830f, 0), Vec3(20, 1, 4), Vec3(0, 0, 40));
  });
  ASSERT_TRUE(s.motor);
  s.gameFrames(60);
  ASSERT_TRUE(s.motor->IsGrounded());
  const Vec3 settled = s.character->transform().position();
  s.gameFrames(120);
  EXPECT_LT(Distance(s.character->transform().position(), settled), kRestTolerance);
  EXPECT_TRUE(s.motor->IsGrounded());
}

}  // namespace
}  // namespace lb
