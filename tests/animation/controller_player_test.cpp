// The state machine on the test controller, without scene objects: triggers, exit times, fades, speeds, blends,
// masked layers.

#include "animation/animation_fixture.hpp"

#include <cmath>

namespace lb {
namespace {

using test::degreesFrom;

constexpr float kFrame = 1.0f / 60.0f;

class PlayerTest : public testing::Test {
 protected:
  PlayerTest() : asset(test::loadTestController()), player(asset) {}

  int param(std::string_view name) {
    int i = asset->parameterIndex(name);
    EXPECT_GE(i, 0) << name;
    return i;
  }
  void play(std::string_view state, int layer = 0, float time = 0) {
    int s = asset->stateIndex(layer, state);
    ASSERT_GE(s, 0) << state;
    player.play(layer, s, time);
  }
  void run(float seconds, float dt = kFrame, float speed = 1) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) player.advance(dt, speed);
  }
  bool currentIs(std::string_view name, int layer = 0) { return player.currentState(layer, 1).IsName(name); }
  Pose pose() {
    Pose out;
    player.evaluate(Pose::Identity(), out);
    return out;
  }
  Quat bone(HumanBone b) { return pose().rotation[boneIndex(b)]; }

  std::shared_ptr<const ControllerAsset> asset;
  ControllerPlayer player;
};

TEST_F(PlayerTest, TriggerStartsOneTransitionAndIsConsumed) {
  player.setBool(param("Attack"), true);
  player.advance(kFrame, 1);
  EXPECT_TRUE(player.inTransition(0));
  EXPECT_TRUE(player.nextState(0, 1).IsName("Attack"));
  EXPECT_FALSE(player.getBool(param("Attack"))) << "firing consumes the trigger";

  // The attack plays once and returns to Idle; the consumed trigger starts nothing more.
  int attacksEntered = 0;
  bool wasInAttack = true;
  for (int i = 0; i < 180; ++i) {
    player.advance(kFrame, 1);
    bool inAttack = currentIs("Attack") || player.nextState(0, 1).IsName("Attack");
    attacksEntered += inAttack && !wasInAttack;
    wasInAttack = inAttack;
  }
  EXPECT_EQ(attacksEntered, 0);
  EXPECT_TRUE(currentIs("Idle"));

  // A trigger no transition of the present state tests stays set until one does.
  player.setFloat(param("Walk"), 1);
  run(0.5);
  ASSERT_TRUE(currentIs("Move"));
  player.setBool(param("Attack"), true);
  run(0.5);
  EXPECT_TRUE(player.getBool(param("Attack")));
  player.setFloat(param("Walk"), 0);
  run(0.5);
  EXPECT_TRUE(currentIs("Attack") || player.nextState(0, 1).IsName("Attack"));
  EXPECT_FALSE(player.getBool(param("Attack")));
}

TEST_F(PlayerTest, ExitTimeFiresWhereItIsCrossedWhateverTheFrameLength) {
  // Attack lasts 0.5 s and fades (0.1 s) into Idle (2 s long) at normalized time 0.8, that is after 0.4 s.
  for (float dt : {kFrame, 0.05f, 0.13f, 0.45f}) {
    SCOPED_TRACE(dt);
    play("Attack");
    float elapsed = 0;
    while (currentIs("Attack") && !player.inTransition(0) && elapsed < 1) {
      player.advance(dt, 1);
      elapsed += dt;
    }
    float rest = elapsed - 0.4f;  // the part of the last frame after the crossing
    ASSERT_GE(rest, -1e-5f);
    ASSERT_LT(rest, dt);
    // That part already belongs to the fade and the next state, so a long frame may finish the fade at once.
    AnimatorStateInfo idle = rest < 0.1f ? player.nextState(0, 1) : player.currentState(0, 1);
    EXPECT_TRUE(idle.IsName("Idle"));
    EXPECT_NEAR(idle.normalizedTime, rest / 2, 1e-5f);
    EXPECT_EQ(player.inTransition(0), rest < 0.1f);
    if (rest < 0.1f) EXPECT_NEAR(player.currentState(0, 1).normalizedTime, elapsed / 0.5f, 1e-5f);
  }

  // On a looping state an exit time of 2 waits for two whole loops (Wave loops every second).
  play("Wave", 1);
  run(1.98f, 0.01f);
  EXPECT_FALSE(player.inTransition(1));
  run(0.03f, 0.01f);
  EXPECT_TRUE(player.inTransition(1));
  EXPECT_TRUE(player.nextState(1, 1).IsName("Empty"));
}

TEST_F(PlayerTest, ExitTimeWithConditionsWaitsForThemAndAnyStateDoesNotRestartItsTarget) {
  player.setBool(param("WasJustHit"), true);
  run(0.75f);  // Get Hit (0.5 s) has passed its exit time while the condition "!WasJustHit" failed
  EXPECT_TRUE(currentIs("Get Hit"));
  EXPECT_NEAR(player.currentState(0, 1).normalizedTime, 1.5f, 1e-4f) << "entered once, never restarted";
  player.setBool(param("WasJustHit"), false);
  player.advance(kFrame, 1);
  EXPECT_TRUE(currentIs("Idle"));
}

TEST_F(PlayerTest, DuringATransitionTheNextStateIsReportedAndBothBlend) {
  player.setFloat(param("Walk"), 0.5f);  // Move at its walk clip: Spine 20 degrees; Idle leans 10
  player.advance(0.125f, 1);             // half of the 0.25 s fade
  ASSERT_TRUE(player.inTransition(0));
  EXPECT_TRUE(currentIs("Idle"));
  AnimatorStateInfo next = player.nextState(0, 1);
  EXPECT_TRUE(next.IsName("Move"));
  EXPECT_TRUE(next.IsName("Base.Move"));
  EXPECT_FALSE(next.IsName("Idle"));
  EXPECT_NEAR(next.normalizedTime, 0.125f / 1.5f, 1e-5f);
  EXPECT_LT(degreesFrom(bone(HumanBone::Spine), {15, 0, 0}), 0.01f);

  player.advance(0.125f, 1);
  EXPECT_FALSE(player.inTransition(0));
  EXPECT_TRUE(currentIs("Move"));
  EXPECT_FALSE(player.nextState(0, 1).IsName("Move")) << "no next state outside a transition";
  EXPECT_LT(degreesFrom(bone(HumanBone::Spine), {20, 0, 0}), 0.01f);
}

TEST_F(PlayerTest, NormalizedTimeAndLengthFollowThePlaybackSpeed) {
  struct Case {
    const char* state;
    float animatorSpeed, speedMul, seconds;
    float normalized, length, speed;
  };
  const Case cases[] = {
      {"Idle", 1, 1, 0.5f, 0.25f, 2, 1},
      {"Idle", 1, 1, 5, 2.5f, 2, 1},  // keeps growing past 1 on a loop
      {"Idle", 2, 1, 0.5f, 0.5f, 1, 2},
      {"Idle", 0.5f, 1, 0.5f, 0.125f, 4, 0.5f},
      {"Idle", 0, 1, 0.5f, 0, kInfinity, 0},
      {"Steady", 2, 1, 0.5f, 0.125f, 4, 0.5f},  // ignores the animator's speed
      {"Steady", 1, 3, 0.5f, 0.375f, 4.0f / 3, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.animatorSpeed) + " x" + std::to_string(c.speedMul));
    play(c.state);
    player.setFloat(param("SpeedMul"), c.speedMul);
    run(c.seconds, kFrame, c.animatorSpeed);
    AnimatorStateInfo info = player.currentState(0, c.animatorSpeed);
    EXPECT_TRUE(info.IsName(c.state));
    EXPECT_NEAR(info.normalizedTime, c.normalized, 1e-4f);
    EXPECT_FLOAT_EQ(info.length, c.length);
    EXPECT_FLOAT_EQ(info.speed, c.speed);
  }
}

TEST_F(PlayerTest, BlendTreeBlendsByItsParameter) {
  // walk.json at 0.5 (Spine 20, 1.5 s, hips 1), run.json at 1 (Spine 40, 1 s, hips 0.9).
  struct Case {
    float walk, spine, length, hips;
  };
  const Case cases[] = {{0.5f, 20, 1.5f, 1}, {1, 40, 1, 0.9f}, {0.75f, 30, 1.25f, 0.95f},
                        {0.2f, 20, 1.5f, 1}, {3, 40, 1, 0.9f}};
  play("Move");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.walk);
    player.setFloat(param("Walk"), c.walk);
    Pose p = pose();
    EXPECT_LT(degreesFrom(p.rotation[boneIndex(HumanBone::Spine)], {c.spine, 0, 0}), 0.01f);
    EXPECT_NEAR(p.position[boneIndex(HumanBone::Hips)].y, c.hips, 1e-5f);
    EXPECT_FLOAT_EQ(player.currentState(0, 1).length, c.length);
  }
}

TEST_F(PlayerTest, MaskedOverrideLayerPosesOnlyItsBones) {
  // Wave keys both upper arms, the left lower arm and the spine; the layer's mask is the left arm only.
  player.setBool(param("Wave"), true);
  run(0.5f);
  ASSERT_TRUE(currentIs("Wave", 1));
  Pose p = pose();
  EXPECT_LT(degreesFrom(p.rotation[boneIndex(HumanBone::LeftUpperArm)], {90, 0, 0}), 0.01f);
  EXPECT_LT(degreesFrom(p.rotation[boneIndex(HumanBone::LeftLowerArm)], {45, 0, 0}), 0.01f);
  EXPECT_LT(degreesFrom(p.rotation[boneIndex(HumanBone::RightUpperArm)], {0, 0, 80}), 0.01f) << "outside the mask";
  EXPECT_LT(degreesFrom(p.rotation[boneIndex(HumanBone::Spine)], {10, 0, 0}), 0.01f) << "outside the mask";
  EXPECT_LT(degreesFrom(p.rotation[boneIndex(HumanBone::LeftHand)], {0, 0, 0}), 0.01f) << "masked but not keyed";

  // At half weight the layer goes halfway from the pose below it.
  player.setLayerWeight(1, 0.5f);
  Quat half = pose().rotation[boneIndex(HumanBone::LeftUpperArm)];
  EXPECT_NEAR(Angle(half, Euler(0, 0, -80)), Angle(half, Euler(90, 0, 0)), 0.01f);
  player.setLayerWeight(1, 0);
  EXPECT_LT(degreesFrom(pose().rotation[boneIndex(HumanBone::LeftUpperArm)], {0, 0, -80}), 0.01f);
}

// Tracks keyed at times of their own, and tracks sharing one list of key times, each sample at their own keys.
TEST(ClipSampling, EachTrackFollowsItsOwnKeyTimes) {
  const char* text = R"({ "length": 1, "bones": {
      "Spine": { "rotation": [[0, 0, 0, 0], [1, 90, 0, 0]] },
      "Chest": { "rotation": [[0, 0, 0, 0], [0.5, 90, 0, 0], [1, 0, 0, 0]] },
      "Neck":  { "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]], "position": [[0.25, 0, 1, 0], [0.75, 0, 3, 0]] },
      "Hips":  { "position": [[0, 0, 1, 0], [0.5, 0, 2, 0], [1, 0, 1, 0]] } } })";
  std::string error;
  auto clip = Clip::FromText(text, "tracks.json", error);
  ASSERT_TRUE(clip) << error;
  struct Case {
    float seconds, spine, chest, neckYaw, neckHeight, hips;
  };
  const Case cases[] = {{0, 0, 0, 0, 1, 1},           {0.25f, 22.5f, 45, 22.5f, 1, 1.5f}, {0.5f, 45, 90, 45, 2, 2},
                        {0.75f, 67.5f, 45, 67.5f, 3, 1.5f}, {1, 90, 0, 90, 3, 1},           {2, 90, 0, 90, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    Pose sum;
    sum.rotation.fill(Quat(0, 0, 0, 0));
    sum.position.fill(Vec3(0));
    clip->accumulate(c.seconds, 1, Pose::Identity(), sum);
    // Rotations blend by normalised lerp: within a degree of the even turn at these angles.
    EXPECT_LT(degreesFrom(sum.rotation[boneIndex(HumanBone::Spine)], {c.spine, 0, 0}), 1);
    EXPECT_LT(degreesFrom(sum.rotation[boneIndex(HumanBone::Chest)], {c.chest, 0, 0}), 1);
    EXPECT_LT(degreesFrom(sum.rotation[boneIndex(HumanBone::Neck)], {0, c.neckYaw, 0}), 1);
    EXPECT_NEAR(sum.position[boneIndex(HumanBone::Neck)].y, c.neckHeight, 1e-5f);
    EXPECT_NEAR(sum.position[boneIndex(HumanBone::Hips)].y, c.hips, 1e-5f);
    EXPECT_EQ(sum.rotation[boneIndex(HumanBone::Spine)], clip->sampleRotation(HumanBone::Spine, c.seconds));
    EXPECT_EQ(sum.rotation[boneIndex(HumanBone::Head)], kIdentity) << "not keyed: the fallback";
  }
}

}  // namespace
}  // namespace lb
