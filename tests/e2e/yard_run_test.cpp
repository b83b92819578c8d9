// The hero played through the test yard headless, from a scripted input file: the places and states it must
// reach in order, and that the same input gives the same run.

#include "yard_fixture.hpp"

#include "camera/platformer_camera.hpp"
#include "platform/animation/animator.hpp"
#include "platform/physics/rigidbody.hpp"

namespace lb::test {
namespace {

constexpr int kRunFrames = 900;

// The first frame of each milestone of the run (-1 while not reached), and what must never happen.
struct Milestones {
  int onUpperGround = -1;    // landed beyond the step, on the ground at height 1
  int pastThePit = -1;       // landed on the far side of the pit
  int atTheRightWall = -1;   // airborne against the right wall of the shaft
  int offTheRightWall = -1;  // leaving it to the left at the wall-jump speed, facing left
  int offTheLeftWall = -1;   // leaving the left wall to the right
  int onTopOfTheWall = -1;   // standing on top of the right wall
  int sliding = -1;          // sliding down the slope
  int turned = -1;           // the path angle is 0: the turn was taken
  bool fellIntoThePit = false;
  bool knockedOut = false;
  float lowestAfterTheStep = 100;
};

Milestones play(Yard& yard, int frames, std::vector<Vec3>* positions = nullptr) {
  Milestones m;
  CharacterMotor& motor = *yard.motor;
  Rigidbody& body = *yard.hero->GetComponent<Rigidbody>();
  auto first = [](int& at, int frame) {
    if (at < 0) at = frame;
  };
  for (int f = 0; f < frames; ++f) {
    yard.world.step();
    const Vec3 p = yard.position();
    const Vec3 v = body.velocity();
    if (positions) positions->push_back(p);
    const bool grounded = motor.IsGrounded();
    if (grounded && p.x > 10.5f && p.x < 15.5f && std::abs(p.y - 1) < 0.05f) first(m.onUpperGround, f);
    if (grounded && p.x > 19.2f && p.x < 23.8f && std::abs(p.y - 1) < 0.05f && m.onUpperGround >= 0)
      first(m.pastThePit, f);
    if (!grounded && stateOf<Ref<GameObject>>(motor, "_wall") && p.x > 23.5f) first(m.atTheRightWall, f);
    if (m.atTheRightWall >= 0 && !grounded && v.x <= -4.9f && v.y > 5 && motor.Direction == CharacterDirection::Left)
      first(m.offTheRightWall, f);
    if (m.offTheRightWall >= 0 && !grounded && v.x >= 4.9f && v.y > 5) first(m.offTheLeftWall, f);
    if (grounded && p.x > 24.3f && p.x < 30 && std::abs(p.y - 6) < 0.05f) first(m.onTopOfTheWall, f);
    if (stateOf<bool>(motor, "_isSliding") && p.x > 30 && p.x < 36) first(m.sliding, f);
    if (motor.Angle == 0) first(m.turned, f);
    if (p.x > 16.3f && p.x < 18.7f && p.y < -0.3f) m.fellIntoThePit = true;
    if (motor.IsFalling()) m.knockedOut = true;
    if (m.onUpperGround >= 0) m.lowestAfterTheStep = std::min(m.lowestAfterTheStep, p.y);
  }
  return m;
}

TEST(TestYardRun, TheScriptedHeroCrossesTheYardAndTakesTheTurn) {
  Yard yard("test_yard_run.input");
  ASSERT_NE(yard.motor, nullptr);
  Milestones m = play(yard, kRunFrames);

  EXPECT_FALSE(m.fellIntoThePit);
  EXPECT_FALSE(m.knockedOut);
  EXPECT_GT(m.lowestAfterTheStep, 0.8f) << "never below the upper ground's height once on it";
  // In order, each within the stretch of the script that aims for it.
  EXPECT_GT(m.onUpperGround, 85);
  EXPECT_LT(m.onUpperGround, 195);
  EXPECT_GT(m.pastThePit, 195);
  EXPECT_LT(m.pastThePit, 320);
  EXPECT_GT(m.atTheRightWall, 320);
  EXPECT_GT(m.offTheRightWall, m.atTheRightWall);
  EXPECT_LT(m.offTheRightWall, 372);
  EXPECT_GT(m.offTheLeftWall, 372);
  EXPECT_GT(m.onTopOfTheWall, m.offTheLeftWall);
  EXPECT_GT(m.sliding, m.onTopOfTheWall);
  EXPECT_GT(m.turned, m.sliding);

  // On the second stretch, running along +Z on the line through the corner.
  const Vec3 end = yard.position();
  EXPECT_NEAR(end.x, 44, 0.01f);
  EXPECT_NEAR(end.y, 1, 0.05f);
  EXPECT_GT(end.z, 15);
  EXPECT_TRUE(yard.motor->IsGrounded());
  EXPECT_EQ(yard.motor->Direction, CharacterDirection::Right);
  EXPECT_NEAR(yard.hero->transform().eulerAngles().y, 0, 0.5f) << "the body faces along the new path";

  // The camera turned with the path: it looks along −X at the hero from the +X side.
  GameObject* camera = yard.world.Find("Main Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_NEAR(camera->transform().position().x, 54, 0.5f);
  EXPECT_NEAR(camera->transform().forward().x, -1, 0.05f);
}

TEST(TestYardRun, TheSameInputGivesTheSameRun) {
  std::vector<Vec3> first, second;
  {
    Yard yard("test_yard_run.input");
    play(yard, 600, &first);
  }
  {
    Yard yard("test_yard_run.input");
    play(yard, 600, &second);
  }
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(first[i], second[i]) << "frame " << i;
  }
}

TEST(TestYardRun, WithoutInputTheHeroStandsAndTheViewHoldsStill) {
  Yard yard;
  ASSERT_NE(yard.motor, nullptr);
  GameObject* camera = yard.world.Find("Main Camera");
  yard.world.step(5);
  const Vec3 cameraAt = camera->transform().position();
  yard.world.step(120);
  EXPECT_NEAR(yard.position().x, 0, 1e-3f);
  EXPECT_NEAR(yard.position().y, 0, 0.02f);
  EXPECT_TRUE(yard.motor->IsGrounded());
  EXPECT_TRUE(yard.hero->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));
  EXPECT_NEAR(Distance(camera->transform().position(), cameraAt), 0, 1e-3f);
}

}  // namespace
}  // namespace lb::test
