// Locomotion: walking speed curves, the quick stop, facing, dashes, gravity after dashes, ground, air and wall jumps.

#include "motor/motor_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace lb {
namespace {
using test::kFrame;
using test::MotorScene;
using test::stateOf;

struct Walking : test::OnTheFloor {
  float pathSpeed() { return test::bodyOf(*m).velocity().x; }  // Angle 90: the path runs along +X
};

TEST_F(Walking, SpeedRisesTowardFiveByTenTimesDtPerStep) {
  std::vector<float> speeds;
  for (int i = 0; i < 6; ++i) {
    m->InputMovement(1);
    s.frame();
    speeds.push_back(pathSpeed());
  }
  // The first frame only latches the command; each fixed step after it closes 20% of the gap to 5.
  float expected = 0;
  EXPECT_NEAR(speeds[0], 0, 1e-4f);
  for (int i = 1; i < 6; ++i) {
    expected += (5 - expected) * 10 * kFrame;
    EXPECT_NEAR(speeds[i], expected, 1e-3f) << "step " << i;
  }
}

TEST_F(Walking, ReleasedInputDecaysThenStopsQuickly) {
  for (int i = 0; i < 40; ++i) {
    m->InputMovement(1);
    s.frame();
  }
  s.frame();  // the last latched command still drives this step
  std::vector<float> ratios;
  float previous = pathSpeed();
  for (int i = 0; i < 10; ++i) {
    s.frame();
    ratios.push_back(pathSpeed() / previous);
    previous = pathSpeed();
  }
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(ratios[i], 1 - 20 * kFrame, 1e-3f) << i;  // 0.02 … 0.08 s without input
  for (int i = 6; i < 10; ++i) EXPECT_NEAR(ratios[i], 1 - 30 * kFrame, 1e-3f) << i;  // past 0.1 s: the quick stop
}

TEST_F(Walking, SpeedAcrossThePathIsDropped) {
  test::bodyOf(*m).setVelocity(Vec3(1, 0, 3));
  s.frame();
  EXPECT_NEAR(test::bodyOf(*m).velocity().z, 0, 1e-4f);
}

TEST_F(Walking, DirectionStrengthFollowsTheBodyYaw) {
  struct Case {
    float yawOff;
    float strength;
  };
  for (const Case& c : {Case{0, 1}, Case{45, 1}, Case{90, 1}, Case{135, 0.5f}, Case{180, 0}, Case{-135, 0.5f}}) {
    m->transform().setEulerAngles(Vec3(0, 90 + c.yawOff, 0));
    EXPECT_NEAR(m->directionStrength(), c.strength, 1e-4f) << c.yawOff;
    EXPECT_EQ(m->IsFacingWalkDirection(), c.strength > 0.5f) << c.yawOff;
  }
}

TEST_F(Walking, FacingAwayGivesNoSpeedUntilTheBodyTurns) {
  m->Direction = CharacterDirection::Left;  // walk angle −90 while the body faces +X
  for (int i = 0; i < 5; ++i) {
    m->transform().setEulerAngles(Vec3(0, 90, 0));  // held fully turned away
    m->InputMovement(-1);
    s.frame();
    EXPECT_NEAR(pathSpeed(), 0, 1e-4f) << i;
  }
  for (int i = 0; i < 40; ++i) {
    m->InputMovement(-1);
    s.frame();
  }
  EXPECT_GT(m->directionStrength(), 0.99f);
  EXPECT_NEAR(pathSpeed(), -5, 0.05f);
}

TEST(Dash, ThreeUnitsInTenStepsFallsShortAndStaysLevel) {
  MotorScene s;
  s.floor();
  CharacterMotor* m = s.character("Dasher", Vec3(0));
  s.frame(15);
  const Vec3 start = test::positionOf(*m);
  m->PerformDash(3, false);
  int steps = 0;
  for (; steps < 20 && m->IsDashing(); ++steps) s.frame();
  EXPECT_EQ(steps, 10);
  EXPECT_NEAR(test::positionOf(*m).x - start.x, 2.916f, 0.01f);
  EXPECT_NEAR(test::positionOf(*m).y, start.y, 0.01f);
  m->PerformDash(0, false);  // no length: ignored
  EXPECT_FALSE(m->IsDashing());
}

TEST(Dash, AnAirborneDashFloatsForAWhileAfterwards) {
  MotorScene s;
  CharacterMotor* m = s.character("Flyer", Vec3(0, 20, 0));
  s.frame(2);
  test::bodyOf(*m).setVelocity(Vec3(0));
  m->PerformDash(3, false);
  s.frame(10);
  ASSERT_FALSE(m->IsDashing());
  const float after = test::bodyOf(*m).velocity().y;
  s.frame(15);  // 0.3 s: still within the 0.35 s without gravity
  EXPECT_NEAR(test::bodyOf(*m).velocity().y, after, 1e-4f);
  s.frame(5);
  EXPECT_LT(test::bodyOf(*m).velocity().y, after - 0.5f);
}

TEST(Dash, AKnockingDashPushesAndKnocksEachCharacterOnce) {
  MotorScene s;
  s.floor();
  CharacterMotor* dasher = s.character("Dasher", Vec3(0));
  CharacterMotor* victim = s.character("Victim", Vec3(0.7f, 0, 0));
  CharacterMotor* tough = s.character("Tough", Vec3(-0.7f, 0, 0));
  s.frame(10);
  stateOf<float>(*tough, "_invincibilityTimer") = 5;
  dasher->PerformDash(0.5f, true);
  s.frame();
  EXPECT_TRUE(victim->IsFalling());
  EXPECT_FALSE(tough->IsFalling());  // pushed, but invincible
  EXPECT_EQ(stateOf<std::vector<Ref<GameObject>>>(*dasher, "_dashHits").size(), 2u);
}

struct Jumps : test::OnTheFloor {
  void press() {
    m->InputJump();
    s.frame();
    s.frame();  // carried out in the next late step
  }
  float vy() { return test::bodyOf(*m).velocity().y; }
};

TEST_F(Jumps, GroundThenAirJumpThenNothing) {
  press();
  EXPECT_FLOAT_EQ(vy(), 10);
  s.frame(12);  // the take-off timer has run out
  ASSERT_FALSE(m->IsGrounded());
  press();
  EXPECT_FLOAT_EQ(vy(), 10);  // the air jump
  EXPECT_FALSE(stateOf<bool>(*m, "_canDoSecondJump"));
  s.frame(13);
  float before = vy();
  press();
  EXPECT_LT(vy(), before);  // nothing left: gravity only
}

TEST(WallJump, UpAndAwayFacingFlippedSteeringFrozen) {
  MotorScene s;
  s.box("Wall", Vec3(0.32f + 0.5f, 5, 0), Vec3(1, 12, 4));
  CharacterMotor* m = s.character("Climber", Vec3(0, 6, 0));
  s.frame(5);  // falling along the wall
  ASSERT_TRUE(m->IsOnWall());
  const float vxBefore = test::bodyOf(*m).velocity().x;
  m->InputJump();
  s.frame();
  s.frame();
  Vec3 v = test::bodyOf(*m).velocity();
  EXPECT_FLOAT_EQ(v.y, 10);
  EXPECT_NEAR(v.x, vxBefore - 5, 1e-4f);
  EXPECT_EQ(m->Direction, CharacterDirection::Left);
  EXPECT_TRUE(stateOf<bool>(*m, "_canDoSecondJump"));  // a wall jump does not use up the air jump

  int frozen = 0;
  for (int i = 0; i < 40; ++i) {
    m->InputMovement(1);  // steering back toward the wall
    s.frame();
    if (std::abs(test::bodyOf(*m).velocity().x - v.x) < 1e-4f) ++frozen;
  }
  EXPECT_NEAR(frozen * kFrame, 0.5f, 2 * kFrame);
  EXPECT_GT(test::bodyOf(*m).velocity().x, v.x + 1);
}

}  // namespace
}  // namespace lb
