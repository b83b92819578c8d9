// The hero's animation parameters as the motor writes them each late step: the foot signs of the walk cycle,
// the damped "Walk", "Turn" against the facing, the playback speed, "KeepFalling" and the footstep messages.

#include "motor/motor_fixture.hpp"

#include "platform/scene/assets.hpp"
#include "platform/scene/scene_loader.hpp"

namespace lb::test {
namespace {

// Records the footsteps the motor announces.
class StepProbe : public Component {
  LB_COMPONENT(StepProbe)
 public:
  void OnStep(Vec3 foot) {
    feet.push_back(foot);
    bodies.push_back(transform().position());
    times.push_back(time().time());
  }
  std::vector<Vec3> feet, bodies;  // where the foot and the character were at each step
  std::vector<float> times;
};
LB_REGISTER_COMPONENT(StepProbe) { type.method<&StepProbe::OnStep>("OnStep"); }

struct HeroScene {
  World world;
  GameObject* hero = nullptr;
  CharacterMotor* motor = nullptr;
  Animator* animator = nullptr;

  HeroScene() {
    world.makeCurrent();
    HitPauseManager::Pause(0, 0);
    Assets::setRoot(LB_ASSETS_DIR);
    SceneLoadResult r = LoadSceneText(world, R"({ "objects": [
        { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [400, 1, 20] } ] },
        { "prefab": "prefabs/hero.json", "id": "hero" } ] })",
                                      "hero-animation-test");
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.errors.front().text());
    hero = world.Find("Hero");
    motor = hero->GetComponent<CharacterMotor>();
    animator = hero->GetComponent<Animator>();
    world.step(3);  // settle on the floor
  }
  /// One frame with a movement command for its late step.
  void move(float input, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      motor->InputMovement(input);
      world.step();
    }
  }
};

TEST(HeroAnimation, TheFootSignFollowsTheCyclePhaseTheInputAndTheFacing) {
  using D = CharacterDirection;
  struct Case {
    float input;
    D facing;
    float sign;  // of the foot for phases below 0.2 and from 0.7 on; the opposite in between
  };
  const Case cases[] = {{1, D::Right, 1}, {-1, D::Left, 1}, {-1, D::Right, -1}, {1, D::Left, -1}, {0, D::Right, 0}};
  const float phases[] = {0.05f, 0.19f, 0.2f, 0.45f, 0.69f, 0.7f, 0.95f, 2.3f, 3.8f};
  HeroScene s;
  s.motor->Walk.Speed = 0;  // keep the hero in place; the sign does not depend on the speed
  s.animator->StopPlayback();
  for (const Case& c : cases) {
    for (float phase : phases) {
      SCOPED_TRACE("input " + std::to_string(c.input) + (c.facing == D::Left ? " facing left" : " facing right") +
                   ", phase " + std::to_string(phase));
      s.motor->Direction = c.facing;
      s.animator->Play("Locomotion", 0, phase);
      s.move(c.input);
      const float cycle = phase - std::floor(phase);
      const float half = (cycle < 0.2f || cycle >= 0.7f) ? 1.0f : -1.0f;
      EXPECT_EQ(s.animator->GetFloat("JumpLeg"), c.sign * half + 0.0f);
    }
  }
}

TEST(HeroAnimation, JumpLegHoldsItsTakeOffValueUntilHalfASecondAfterLanding) {
  HeroScene s;
  s.animator->StopPlayback();
  s.animator->Play("Locomotion", 0, 0.1f);
  s.move(1);
  ASSERT_EQ(s.animator->GetFloat("JumpLeg"), 1);
  s.motor->InputJump();
  for (int i = 0; i < 10 && s.motor->IsGrounded(); ++i) s.move(1);
  ASSERT_FALSE(s.motor->IsGrounded());
  s.animator->Play("Locomotion", 0, 0.5f);  // the other foot's half of the cycle from now on
  int airborne = 0;
  while (!s.motor->IsGrounded() && airborne < 120) {
    s.animator->Play("Locomotion", 0, 0.5f);
    s.move(1);
    ++airborne;
  }
  ASSERT_TRUE(s.motor->IsGrounded());
  EXPECT_EQ(s.animator->GetFloat("JumpLeg"), 1) << "held through the jump";
  float held = 0;
  while (s.animator->GetFloat("JumpLeg") == 1 && held < 2) {
    s.animator->Play("Locomotion", 0, 0.5f);
    s.move(1);
    held += 1 / 60.0f;
  }
  EXPECT_NEAR(held, 0.5f, 0.05f) << "released about 0.5 s after touching down";
  EXPECT_EQ(s.animator->GetFloat("JumpLeg"), -1);
}

TEST(HeroAnimation, WalkIsDampedTowardTheInputTimesTheFacingStrength) {
  HeroScene s;
  s.move(1, 2);  // the late step latches the input at its end: "Walk" follows from the next frame
  const float first = s.animator->GetFloat("Walk");
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 0.6f) << "eased, not set at once";
  s.move(1, 30);
  EXPECT_NEAR(s.animator->GetFloat("Walk"), 1, 0.02f);
  s.move(0, 30);
  EXPECT_NEAR(s.animator->GetFloat("Walk"), 0, 0.02f) << "standing still eases it back to 0";

  // Facing exactly away from the walk direction (turning frozen): no walk, and a full "Turn".
  s.motor->Walk.TurnSpeed = 0;
  s.motor->Direction = CharacterDirection::Left;
  s.move(-1, 30);
  EXPECT_NEAR(s.animator->GetFloat("Walk"), 0, 0.02f);
  EXPECT_EQ(std::abs(s.animator->GetFloat("Turn")), 1);
}

TEST(HeroAnimation, PlaybackSpeedFollowsTheSpeedUpAndTheDeadKeepFalling) {
  HeroScene s;
  EXPECT_EQ(s.animator->speed, 1);
  s.motor->SpeedUp(2, 0.5f);
  s.move(0);
  EXPECT_EQ(s.animator->speed, 2);
  s.move(0, 40);
  EXPECT_EQ(s.animator->speed, 1);

  EXPECT_FALSE(s.animator->GetBool("KeepFalling"));
  s.motor->IsAlive = false;
  s.move(0);
  EXPECT_TRUE(s.animator->GetBool("KeepFalling"));
}

TEST(HeroAnimation, RunningSendsFootstepsFromTheFeetAtLeastAFifthOfASecondApart) {
  HeroScene s;
  auto* steps = s.hero->AddComponent<StepProbe>();
  s.move(0, 60);
  EXPECT_TRUE(steps->feet.empty()) << "standing still makes no steps";

  s.move(1, 180);  // three seconds of running: the cycle changes feet twice per 0.6 s
  ASSERT_GE(steps->feet.size(), 7u);
  EXPECT_LE(steps->feet.size(), 11u);
  for (size_t i = 1; i < steps->times.size(); ++i) EXPECT_GE(steps->times[i] - steps->times[i - 1], 0.2f - 1e-4f);
  for (size_t i = 0; i < steps->feet.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    EXPECT_LT(steps->feet[i].y, 0.2f) << "the stepping foot is down";
    EXPECT_LT(Distance(steps->feet[i], steps->bodies[i]), 0.8f) << "a foot bone of the hero";
  }
}

}  // namespace
}  // namespace lb::test
