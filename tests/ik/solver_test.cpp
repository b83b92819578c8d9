// The chain solver on bare transforms: reaching, stretching toward what is out of reach, blending by weight,
// aiming, the real-time throttle and the bones that take no part.

#include "motor/ik/ik.hpp"
#include "platform/core/world.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace lb {
namespace {

/// A straight chain of unit links standing up from (0, 1, 0) under a body object: joints 0..n−1, then the end.
struct Chain {
  World world;
  GameObject* body = nullptr;
  std::vector<GameObject*> joints;
  GameObject* end = nullptr;
  std::vector<IKBone> bones;
  lb::IK ik;

  explicit Chain(int n, float weight = 1) {
    world.makeCurrent();
    body = world.CreateObject("Body");
    body->transform().setPosition(Vec3(0, 1, 0));
    GameObject* parent = body;
    for (int i = 0; i < n; ++i) {
      GameObject* joint = world.CreateObject("Joint", parent);
      joint->transform().setLocalPosition(i == 0 ? Vec3(0) : Vec3(0, 1, 0));
      joints.push_back(joint);
      bones.emplace_back(joint, weight);
      parent = joint;
    }
    end = world.CreateObject("End", parent);
    end->transform().setLocalPosition(Vec3(0, 1, 0));
    ik.Target = end;
    ik.Bones = bones;
  }
  Vec3 root() const { return joints[0]->transform().position(); }
  Vec3 tip() const { return end->transform().position(); }
  float length() const { return static_cast<float>(joints.size()); }
  std::vector<Quat> rotations() const {
    std::vector<Quat> r;
    for (GameObject* j : joints) r.push_back(j->transform().rotation());
    return r;
  }
};

struct Reach {
  int bones;
  int iterations;
  Vec3 goal;
  float tolerance;
};

TEST(IKMove, ReachableGoalsAreReachedInTheStatedPasses) {
  // Two bones converge slowly (the end bone swings on the elbow only); three bones are close after three passes.
  const Reach cases[] = {
      {2, 10, {1.2f, 1.5f, 0.5f}, 0.005f}, {2, 10, {0.5f, 0.3f, 1.2f}, 0.005f}, {2, 10, {-1, 2.2f, -0.4f}, 0.01f},
      {3, 3, {1.2f, 1.5f, 0.5f}, 0.003f},  {3, 3, {0.5f, 0.3f, 1.2f}, 0.003f},  {3, 3, {-1, 2.2f, -0.4f}, 0.003f},
      {3, 2, {1.2f, 1.5f, 0.5f}, 0.01f},
  };
  for (const Reach& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bones << " bones, " << c.iterations << " passes, goal " << c.goal.x << " "
                                    << c.goal.y << " " << c.goal.z);
    Chain chain(c.bones);
    const float before = Distance(chain.tip(), c.goal);
    chain.ik.UpdateMove(c.goal, 0, 1, c.iterations);
    EXPECT_LT(Distance(chain.tip(), c.goal), c.tolerance);
    EXPECT_LT(Distance(chain.tip(), c.goal), before);
    // Only rotations: the links keep their lengths and the root stays put.
    EXPECT_NEAR(Distance(chain.root(), Vec3(0, 1, 0)), 0, 1e-6f);
    for (size_t i = 1; i < chain.joints.size(); ++i)
      EXPECT_NEAR(Distance(chain.joints[i]->transform().position(), chain.joints[i - 1]->transform().position()), 1,
                  1e-4f);
  }
}

TEST(IKMove, AGoalOutOfReachStretchesTheChainStraightTowardIt) {
  for (int bones : {2, 3}) {
    SCOPED_TRACE(bones);
    Chain chain(bones);
    const Vec3 goal(4, 2, 3);  // 5.1 from the root
    chain.ik.UpdateMove(goal, 0, 1, 8);
    const Vec3 toGoal = Normalized(goal - chain.root());
    // Near full stretch each pass gains little, so a few degrees of bend are left after eight.
    EXPECT_GT(glm::dot(Normalized(chain.tip() - chain.root()), toGoal), 0.999f);
    EXPECT_NEAR(Distance(chain.tip(), chain.root()), chain.length(), 0.005f);
    for (GameObject* joint : chain.joints) EXPECT_GT(glm::dot(joint->transform().up(), toGoal), 0.99f);
  }
}

TEST(IKMove, WeightBlendsBetweenTheAnimatedAndTheSolvedPose) {
  const Vec3 goal(1.2f, 1.5f, 0.5f);
  Chain solved(3);
  solved.ik.UpdateMove(goal, 0, 1, 3);
  const Vec3 solvedTip = solved.tip();

  float previous = -1;
  for (float weight : {-1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 2.0f}) {
    SCOPED_TRACE(weight);
    Chain chain(3);
    const std::vector<Quat> animated = chain.rotations();
    const Vec3 animatedTip = chain.tip();
    chain.ik.UpdateMove(goal, 0, weight, 3);
    if (weight <= 0) {
      for (size_t i = 0; i < animated.size(); ++i) EXPECT_EQ(chain.rotations()[i], animated[i]);
      continue;
    }
    if (weight >= 1) {
      EXPECT_NEAR(Distance(chain.tip(), solvedTip), 0, 1e-5f);
      continue;
    }
    // In between the tip leaves the animated pose for the solved one, further with more weight.
    const float moved = Distance(chain.tip(), animatedTip);
    EXPECT_GT(moved, previous);
    EXPECT_LT(Distance(chain.tip(), solvedTip), Distance(animatedTip, solvedTip));
    previous = moved;
  }
}

TEST(IKMove, EachSolveStartsFromThePresentPoseAndNothingAccumulates) {
  Chain chain(2);
  const Vec3 goal(1, 1.8f, 0);
  const std::vector<Quat> animated = chain.rotations();
  chain.ik.UpdateMove(goal, 0, 0.5f, 2);
  const std::vector<Quat> once = chain.rotations();
  // The animation puts the bones back; the same solve gives the same pose again.
  for (size_t i = 0; i < animated.size(); ++i) chain.joints[i]->transform().setRotation(animated[i]);
  chain.ik.UpdateMove(goal, 0, 0.5f, 2);
  for (size_t i = 0; i < once.size(); ++i) EXPECT_NEAR(Angle(chain.rotations()[i], once[i]), 0, 1e-3f);
}

TEST(IKAim, TurnsTheEndsForwardAxisAtTheGoal) {
  Chain chain(2);
  const Vec3 goal(3, 4, 5);
  chain.ik.UpdateAim(goal, 0, 1, 6);
  EXPECT_GT(glm::dot(chain.end->transform().forward(), Normalized(goal - chain.tip())), 0.999f);
}

TEST(IKThrottle, ADelaySolvesOnlyOnceThatMuchRealTimeHasPassedAndKeepsApplyingTheLastSolve) {
  Chain chain(2);
  chain.world.setTimeScale(0);  // a hit pause: game time stands still, real time goes on
  const std::vector<Quat> animated = chain.rotations();
  auto frame = [&](Vec3 goal) {
    for (size_t i = 0; i < animated.size(); ++i) chain.joints[i]->transform().setRotation(animated[i]);
    chain.world.stepFrame(0.1);
    chain.ik.UpdateMove(goal, 0.25f, 1, 10);
  };
  const Vec3 first(1, 1.8f, 0), second(-1, 1.8f, 0);
  frame(first);  // 0.1 s: not yet a quarter second since the start, nothing solved, nothing to apply
  for (size_t i = 0; i < animated.size(); ++i) EXPECT_EQ(chain.rotations()[i], animated[i]);
  frame(first);
  frame(first);  // 0.3 s: solves
  EXPECT_LT(Distance(chain.tip(), first), 0.01f);
  frame(second);  // 0.4 s: the last solve applied to the fresh pose
  EXPECT_LT(Distance(chain.tip(), first), 0.01f);
  frame(second);
  frame(second);  // 0.6 s: solves again
  EXPECT_LT(Distance(chain.tip(), second), 0.01f);
}

TEST(IKBones, OnlyBonesMetRootFirstAboveTheEndTakePart) {
  const Vec3 goal(1.2f, 1.5f, 0.5f);
  struct Case {
    const char* what;
    std::vector<int> order;  // joint indices as listed; -1 a bone off the chain
    std::vector<bool> turns;
  };
  const Case cases[] = {
      {"root first", {0, 1, 2}, {true, true, true}},
      // The end-most joint is met first, matches index 0 and ends the walk.
      {"end first", {2, 1, 0}, {false, false, true}},
      {"a bone beside the chain", {-1, 0, 1, 2}, {true, true, true}},
      {"no bones", {}, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chain chain(3);
    GameObject* beside = chain.world.CreateObject("Beside", chain.body);
    std::vector<IKBone> bones;
    for (int i : c.order) bones.emplace_back(i < 0 ? beside : chain.joints[size_t(i)], 1.0f);
    chain.ik.Bones = bones;
    const std::vector<Quat> animated = chain.rotations();
    chain.ik.UpdateMove(goal, 0, 1, 3);
    for (size_t i = 0; i < animated.size(); ++i)
      EXPECT_EQ(Angle(chain.rotations()[i], animated[i]) > 0.01f, c.turns[i]) << "joint " << i;
    EXPECT_EQ(beside->transform().rotation(), kIdentity);
  }
}

TEST(IKBones, AChainDeeperThanTheMirrorsSolvesWhatItReachesAndNoTargetSolvesNothing) {
  Chain deep(20);
  std::vector<IKBone> bones = {IKBone(deep.joints[0], 1), IKBone(deep.joints[19], 1)};
  deep.ik.Bones = bones;
  deep.ik.UpdateMove(Vec3(5, 15, 0), 0, 1, 3);
  // The walk stops at the sixteenth mirror, short of joint 0: only the end-most bone turns.
  EXPECT_EQ(deep.joints[0]->transform().rotation(), kIdentity);
  EXPECT_GT(Angle(deep.joints[19]->transform().rotation(), kIdentity), 1.0f);

  Chain none(2);
  none.ik.Target = nullptr;
  none.ik.UpdateMove(Vec3(1, 1, 1), 0, 1, 3);
  EXPECT_EQ(none.joints[0]->transform().rotation(), kIdentity);
  EXPECT_EQ(none.joints[1]->transform().rotation(), kIdentity);
}

}  // namespace
}  // namespace lb
