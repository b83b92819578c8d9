// The motor's step driver: registration, command latching and clearing, timers, speed-up, layers and the death fall.

#include "characters/character_time.hpp"
#include "characters/companions.hpp"
#include "motor/motor_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace lb {

namespace fake {
/// Stands in for the presentation layer's trail: the motor reaches it only by its registered name and methods.
class Trail : public Component {
  LB_COMPONENT(Trail)
 public:
  int Shows = 0, Hides = 0;
  void Show() { ++Shows; }
  void Hide() { ++Hides; }
};
LB_REGISTER_COMPONENT(Trail) {
  type.method<&Trail::Show>("Show");
  type.method<&Trail::Hide>("Hide");
}
}  // namespace fake

namespace {
using test::kFrame;
using test::stateOf;

using Driver = test::OnTheFloor;

TEST_F(Driver, HoldingJumpJumpsOnceAndPressingAgainJumpsAgain) {
  // The jump of frame N happens in frame N+1's late step, which starts the 0.25 s take-off timer; a new jump
  // needs that timer run out.
  std::vector<bool> pressed(18, false);
  for (int i : {0, 1, 2, 3, 13, 14}) pressed[i] = true;
  std::vector<int> jumpedInFrame;
  for (size_t i = 0; i < pressed.size(); ++i) {
    if (pressed[i]) m->InputJump();
    s.frame();
    if (std::abs(stateOf<float>(*m, "_jumpTimer") - (0.25f - kFrame)) < 1e-4f)
      jumpedInFrame.push_back(static_cast<int>(i));
  }
  EXPECT_EQ(jumpedInFrame, (std::vector<int>{1, 14}));  // ground jump, then the air jump after a release
  EXPECT_FALSE(stateOf<bool>(*m, "_canDoSecondJump"));
}

TEST_F(Driver, AJumpPressedDuringTakeOffIsDropped) {
  m->InputJump();
  s.frame(2);
  s.frame(5);
  m->InputJump();  // latched, then dropped: the take-off timer is still running
  s.frame(20);
  EXPECT_TRUE(stateOf<bool>(*m, "_canDoSecondJump"));
}

TEST_F(Driver, OneFrameCommandsAreLatchedThenCleared) {
  m->InputMovement(0.7f);
  m->InputClimb(1);
  m->InputJump();
  s.frame();
  EXPECT_EQ(stateOf<float>(*m, "_movementInput"), 0);
  EXPECT_EQ(stateOf<float>(*m, "_climbInput"), 0);
  EXPECT_FALSE(stateOf<bool>(*m, "_jumpInput"));
  EXPECT_EQ(stateOf<float>(*m, "_movement"), 0.7f);  // for the fixed steps of the next frame
  EXPECT_TRUE(stateOf<bool>(*m, "_wantsToJump"));
  EXPECT_EQ(stateOf<float>(*m, "_noMovementTimer"), 0);

  s.frame();
  EXPECT_EQ(stateOf<float>(*m, "_movement"), 0);
  EXPECT_FALSE(stateOf<bool>(*m, "_wantsToJump"));
  EXPECT_NEAR(stateOf<float>(*m, "_noMovementTimer"), kFrame, 1e-6f);
}

TEST_F(Driver, CountUpTimersStopAtOneAndCountDownTimersBelowZero) {
  s.frame(60);
  for (const char* name : {"_groundTimer", "_noMovementTimer"}) {
    float t = stateOf<float>(*m, name);
    EXPECT_GE(t, 1.0f) << name;
    EXPECT_LT(t, 1.0f + kFrame) << name;
  }
  for (const char* name : {"_landDelay", "_footDelay", "_postDashGravityTimer", "_wallJumpTimer", "_jumpTimer"}) {
    float t = stateOf<float>(*m, name);
    EXPECT_LT(t, 0.0f) << name;
    EXPECT_GE(t, -kFrame - 1e-6f) << name;
  }
  EXPECT_EQ(stateOf<float>(*m, "_hangTimer"), 0);
  EXPECT_EQ(stateOf<float>(*m, "_freeRopeTimer") < 0, true);
}

TEST_F(Driver, TakeOffFlagLastsWhileTheJumpTimerIsAtLeastATenth) {
  m->InputJump();
  s.frame(2);  // jumps in the second frame: the timer starts at 0.25 and runs down in the same late step
  int framesJumping = 0;
  for (int i = 0; i < 20 && stateOf<bool>(*m, "_isJumping"); ++i, s.frame()) ++framesJumping;
  EXPECT_EQ(framesJumping, 7);  // 0.23 … 0.11; at 0.09 the take-off is over
}

TEST_F(Driver, SpeedUpEndsExactlyAtOneAndDrivesTheTrail) {
  auto* trail = m->gameObject().AddComponent<fake::Trail>();
  m->SpeedTrail = trail;
  m->SpeedUp(2, 0.1f);
  s.frame(3);
  EXPECT_EQ(stateOf<float>(*m, "_speedUp"), 2);
  EXPECT_EQ(trail->Shows, 3);
  s.frame(4);
  EXPECT_EQ(stateOf<float>(*m, "_speedUp"), 1.0f);
  int shows = trail->Shows, hides = trail->Hides;
  EXPECT_GT(hides, 0);  // back at normal speed: hidden
  s.frame();
  EXPECT_EQ(trail->Shows, shows);
  EXPECT_EQ(trail->Hides, hides + 1);

  m->SpeedUp(0.5f, 3);  // slowed: not above 0.7, so the trail stays hidden
  s.frame();
  EXPECT_EQ(stateOf<float>(*m, "_speedUp"), 0.5f);
  EXPECT_EQ(trail->Shows, shows);
  m->SpeedUp(3, 0);  // no duration: over at the next late step
  s.frame();
  EXPECT_EQ(stateOf<float>(*m, "_speedUp"), 1.0f);
}

TEST_F(Driver, AngleChangedFromOutsideResetsTheNextAngle) {
  m->InputNextAngle(180);
  s.frame();
  EXPECT_EQ(m->NextAngle(), 180);
  m->Angle = 45;
  s.frame();
  EXPECT_EQ(m->NextAngle(), 45);
  EXPECT_EQ(stateOf<float>(*m, "_previousAngle"), 45);
}

TEST(MotorLayers, LayerAndDeathFall) {
  struct Case {
    const char* what;
    bool alive;
    bool knockOut, temporary;
    float invincibility;
    int layer;
    bool fallingAfter;
  };
  const Case cases[] = {
      {"alive, standing", true, false, false, 0, kLayerCharacter, false},
      {"alive, temporary fall", true, true, true, 0, kLayerCharacter, true},
      {"alive, fall for good", true, true, false, 0, kLayerFallen, true},
      {"dead while invincible keeps standing", false, false, false, 1, kLayerFallen, false},
      {"dead: the death fall", false, false, false, 0, kLayerFallen, true},
      {"dead and already falling", false, true, true, 0, kLayerFallen, true},
  };
  for (const Case& c : cases) {
    test::MotorScene s;
    s.floor();
    CharacterMotor* m = s.character("C", Vec3(0));
    s.frame();
    if (c.knockOut) m->KnockOut(c.temporary);
    m->IsAlive = c.alive;
    stateOf<float>(*m, "_invincibilityTimer") = c.invincibility;
    s.frame();
    EXPECT_EQ(m->gameObject().layer(), c.layer) << c.what;
    EXPECT_EQ(m->IsFalling(), c.fallingAfter) << c.what;
    if (!c.alive && !c.knockOut) EXPECT_FALSE(stateOf<bool>(*m, "_isTemporaryFall")) << c.what;
  }
}

TEST_F(Driver, DeadCharacterFallsOnceItsInvincibilityRunsOut) {
  stateOf<float>(*m, "_invincibilityTimer") = 0.05f;
  m->IsAlive = false;
  s.frame();
  EXPECT_FALSE(m->IsFalling());
  s.frame(3);
  EXPECT_TRUE(m->IsFalling());
  EXPECT_EQ(m->gameObject().layer(), kLayerFallen);
}

TEST(MotorCompanions, CheckNamesWhatIsMissing) {
  World world;
  GameObject* o = world.CreateObject("Hero");
  o->AddComponent<CapsuleCollider>();
  LogCapture log;
  o->AddComponent<CharacterMotor>();
  ASSERT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains(
      "CharacterMotor on \"Hero\" needs a CapsuleCollider, a Rigidbody and an Animator (missing: Rigidbody, Animator)"));
  world.step(5);  // refuses to run, without crashing
  EXPECT_EQ(log.errorCount(), 1);

  std::vector<std::string> errors;
  o->AddComponent<CharacterTime>();
  CharacterCompanions::Check(*o, errors);
  EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
}  // namespace lb
