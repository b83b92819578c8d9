// The motor's corrections on a humanoid rig: hands on an edge's grip points while hanging, hands around a rope,
// the hips pulled toward the rope below the hands and the head leaning along it, and the intensities easing in
// and out with the character's time.

#include "climbing/climbing_fixture.hpp"
#include "platform/animation/humanoid_rig.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace lb {
namespace {
using test::ClimbScene;
using test::kFrame;
using test::stateOf;

constexpr float kEase = 1 - 10 * kFrame;  // what is left of an intensity's distance to its goal after a frame
constexpr float kArm = 0.58f;             // the rig's shoulder-to-hand length

Vec3 at(CharacterMotor& m, const char* bone) { return m.transform().FindDeep(bone)->position(); }

/// A climber with the humanoid rig and the hero's chains: upper and lower arm for each hand, spine, chest and
/// head for the head.
CharacterMotor* rigged(ClimbScene& s, Vec3 feet, int armIterations = 2) {
  return s.climber(feet, [&](GameObject& o, CharacterMotor& m) {
    m.Climbing.EdgeHeight = 0.2f;  // shoulders 0.2 below the lip, so that the grip points are within reach
    BuildHumanoidRig(s.world, o);
    auto find = [&](const char* name) { return &o.transform().FindDeep(name)->gameObject(); };
    m.IK.LeftArmChain.Bones = {IKBone(find("LeftUpperArm"), 1), IKBone(find("LeftLowerArm"), 1)};
    m.IK.RightArmChain.Bones = {IKBone(find("RightUpperArm"), 1), IKBone(find("RightLowerArm"), 1)};
    m.IK.LeftArmChain.Iterations = m.IK.RightArmChain.Iterations = armIterations;
    m.IK.UpperBodyChain.Bones = {IKBone(find("Spine"), 1), IKBone(find("Chest"), 1), IKBone(find("Head"), 1)};
    m.IK.LeftHand = find("LeftHand");
    m.IK.RightHand = find("RightHand");
    m.IK.Head = find("Head");
  });
}

float& intensity(CharacterMotor& m, const char* which) { return stateOf<float>(m, which); }

/// A rigged climber dropped past a ledge at x = 1; frames until it has caught the edge.
struct OnEdge {
  ClimbScene s;
  Edge* e = nullptr;
  CharacterMotor* m = nullptr;

  explicit OnEdge(int armIterations = 2, Vec3 staleRopeOffset = Vec3(0)) {
    s.floor();
    s.block(1, 5, 3);
    e = s.edge(0.65f, 3);
    m = rigged(s, Vec3(0.6f, 4.5f, 0), armIterations);
    stateOf<Vec3>(*m, "_relativeLeftHandPosition") = staleRopeOffset;
    stateOf<Vec3>(*m, "_relativeRightHandPosition") = staleRopeOffset;
    for (int i = 0; i < 60 && !m->IsHangingOnEdge(); ++i) s.frame();
  }
  float leftMiss() { return Distance(at(*m, "LeftHand"), e->LeftPoint()); }
  float rightMiss() { return Distance(at(*m, "RightHand"), e->RightPoint()); }
};

TEST(IKEdge, TheGripEasesInFromZeroAndPutsTheHandsOnTheGripPoints) {
  struct Case {
    int iterations;
    float tolerance;
  };
  for (const Case c : {Case{2, 0.07f}, Case{10, 0.002f}}) {
    SCOPED_TRACE(c.iterations);
    OnEdge h(c.iterations);
    ASSERT_TRUE(h.m->IsHangingOnEdge());
    // The frame of the catch grips with weight 0: the arms hang as animated.
    EXPECT_NEAR(intensity(*h.m, "_armIKIntensity"), 1 - kEase, 1e-6f);
    EXPECT_NEAR(Distance(at(*h.m, "LeftHand"), at(*h.m, "LeftUpperArm") - Vec3(0, kArm, 0)), 0, 1e-4f);
    for (int n = 2; n <= 30; ++n) {
      h.s.frame();
      ASSERT_NEAR(intensity(*h.m, "_armIKIntensity"), 1 - std::pow(kEase, float(n)), 1e-4f) << n;
    }
    EXPECT_LT(h.leftMiss(), c.tolerance);
    EXPECT_LT(h.rightMiss(), c.tolerance);
    EXPECT_EQ(intensity(*h.m, "_headIKIntensity"), 0);
    EXPECT_EQ(intensity(*h.m, "_hipIKIntensity"), 0);
  }
}

TEST(IKEdge, OffsetsKeptFromARopeDoNotDragTheHandsOffTheGrip) {
  OnEdge h(10, Vec3(0.3f, 0.2f, 0));
  h.s.frame(30);
  EXPECT_LT(h.leftMiss(), 0.002f);
  EXPECT_LT(h.rightMiss(), 0.002f);
}

TEST(IKEdge, ClimbingOverLetsTheArmsGo) {
  OnEdge h;
  h.s.frame(30);
  const float held = intensity(*h.m, "_armIKIntensity");
  stateOf<bool>(*h.m, "_isEdgeClimbing") = true;
  for (int n = 1; n <= 5; ++n) {
    h.s.frame();
    ASSERT_TRUE(h.m->IsHangingOnEdge());
    EXPECT_NEAR(intensity(*h.m, "_armIKIntensity"), held * std::pow(kEase, float(n)), 1e-4f) << n;
  }
}

/// A rigged climber caught by the prefab rope at x = 0, hanging 0.3 behind it (it faces +X).
struct OnRope {
  ClimbScene s;
  CharacterMotor* m = nullptr;

  OnRope() {
    s.rope(Vec3(0, 9, 0));
    m = rigged(s, Vec3(-0.3f, 4.5f, 0));
    s.frame();
    EXPECT_TRUE(m->IsHangingOnRope());
  }
  Rope& held() { return *stateOf<RopeBit>(*m, "_handGrabbedRope").Object; }
  /// s × the held piece's forward: from the rope toward the side the body hangs on.
  Vec3 behind() { return (m->Direction == CharacterDirection::Left ? 1.0f : -1.0f) * held().Forward(); }
  Vec3 grip() { return held().transform().position() + held().Up() * stateOf<float>(*m, "_relativeHeadHeight"); }
  Vec3 handGoal(float side) {
    const Vec3 f = held().Forward(), u = held().Up();
    return grip() + behind() * 0.15f * -1.0f + side * (u * 0.1f - glm::cross(u, f) * 0.03f);
  }
  Vec3 hipGoal() {
    Rope& lower = *stateOf<Ref<Rope>>(*m, "_nearestHipRope");
    return lower.transform().position() + lower.Up() * stateOf<float>(*m, "_relativeHipHeight") +
           behind() * stateOf<float>(*m, "_ropeHipOffset");
  }
  Vec3 animatedHips() { return m->transform().position() + Vec3(0, 1, 0); }
};

TEST(IKRope, HangingStillPullsTheHipsUnderTheRopeLeansTheHeadAndReachesTheHandsUp) {
  OnRope r;
  const float leftAtCatch = Distance(at(*r.m, "LeftHand"), r.handGoal(-1));
  const float rightAtCatch = Distance(at(*r.m, "RightHand"), r.handGoal(1));
  for (const char* which : {"_armIKIntensity", "_headIKIntensity", "_hipIKIntensity"})
    EXPECT_NEAR(intensity(*r.m, which), 1 - kEase, 1e-6f) << which;
  r.s.frame(59);
  for (const char* which : {"_armIKIntensity", "_headIKIntensity", "_hipIKIntensity"})
    EXPECT_NEAR(intensity(*r.m, which), 1, 1e-4f) << which;
  ASSERT_TRUE(stateOf<Ref<Rope>>(*r.m, "_nearestHipRope"));

  // The hips hang at their goal on the rope below the hands, pulled in from where the animation holds them.
  const Vec3 hips = at(*r.m, "Hips");
  EXPECT_LT(Distance(hips, r.hipGoal()), 0.01f);
  EXPECT_GT(Distance(r.animatedHips(), r.hipGoal()), 0.15f);
  // Hanging still: the hip offset started from 0.25 and gave up what the hands still miss along the rope.
  const float hipOffset = stateOf<float>(*r.m, "_ropeHipOffset");
  EXPECT_GT(hipOffset, 0.1f);
  EXPECT_LT(hipOffset, 0.25f);

  // The head swings about the hips toward the side the body hangs on, and is offset by a goal along that side.
  EXPECT_GT(glm::dot(r.behind(), at(*r.m, "Head") - hips), 0.1f);
  EXPECT_GT(glm::dot(r.behind(), stateOf<Vec3>(*r.m, "_relativeHeadPosition")), 0);

  // The grip points lie beyond the arms' reach: the hands are stretched up toward them, the left grip lower.
  EXPECT_LT(Distance(at(*r.m, "LeftHand"), r.handGoal(-1)), 0.4f * leftAtCatch);
  EXPECT_LT(Distance(at(*r.m, "RightHand"), r.handGoal(1)), 0.4f * rightAtCatch);
  EXPECT_GT(at(*r.m, "LeftHand").y, at(*r.m, "LeftUpperArm").y);
}

TEST(IKRope, ClimbingOnAStillRopeLetsArmsAndHeadGoButKeepsTheHips) {
  OnRope r;
  r.s.frame(30);
  bool climbed = false;
  for (int i = 0; i < 40; ++i) {
    const float climb = stateOf<float>(*r.m, "_ropeClimb");
    const float swing = std::abs(Clamp(stateOf<float>(*r.m, "_ropeAngle") / 30, -1, 1));
    const float arms = intensity(*r.m, "_armIKIntensity");
    r.m->InputClimb(1);
    r.s.frame();
    ASSERT_TRUE(r.m->IsHangingOnRope());
    // The goal of the arms and head: 1 − climb⁴ × (1 − swing), with the climb as the step found it.
    const float goal = 1 - std::pow(std::abs(climb), 4.0f) * (1 - swing);
    EXPECT_NEAR(intensity(*r.m, "_armIKIntensity"), Lerp(arms, goal, 1 - kEase), 1e-4f) << i;
    EXPECT_NEAR(intensity(*r.m, "_headIKIntensity"), intensity(*r.m, "_armIKIntensity"), 1e-5f) << i;
    EXPECT_NEAR(intensity(*r.m, "_hipIKIntensity"), 1, 1e-3f) << i;
    if (std::abs(climb) > 0.5f) {  // climbing as the step found it
      climbed = true;
      EXPECT_EQ(stateOf<float>(*r.m, "_ropeHipOffset"), 0.05f) << i;  // no lean while climbing
    }
  }
  EXPECT_TRUE(climbed);
  EXPECT_LT(intensity(*r.m, "_armIKIntensity"), 0.5f);
}

TEST(IKRope, LettingGoResetsTheHeadAtOnceEasesTheRestAndKeepsTheHandOffsets) {
  OnRope r;
  r.s.frame(30);
  r.m->InputJump();
  r.s.frame(2);  // latched, then jumps after this step's corrections
  ASSERT_FALSE(r.m->IsHangingOnRope());
  const Vec3 hands = stateOf<Vec3>(*r.m, "_relativeLeftHandPosition");
  const Vec3 hips = stateOf<Vec3>(*r.m, "_relativeHipPosition");
  const float hipOffset = stateOf<float>(*r.m, "_ropeHipOffset");
  const float arms = intensity(*r.m, "_armIKIntensity");
  ASSERT_GT(Length(hands), 0.1f);
  r.s.frame();
  EXPECT_EQ(stateOf<Vec3>(*r.m, "_relativeHeadPosition"), Vec3(0));
  EXPECT_EQ(stateOf<Vec3>(*r.m, "_relativeLeftHandPosition"), hands);
  EXPECT_EQ(stateOf<float>(*r.m, "_ropeHipOffset"), hipOffset);
  EXPECT_NEAR(Distance(stateOf<Vec3>(*r.m, "_relativeHipPosition"), hips * (1 - 4 * kFrame)), 0, 1e-5f);
  EXPECT_NEAR(intensity(*r.m, "_armIKIntensity"), arms * kEase, 1e-5f);
}

}  // namespace
}  // namespace lb
