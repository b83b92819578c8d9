// Edges: catching a ledge while falling past it, the lip height and facing tests, no catch while rising, hanging
// at the edge height, riding a moving ledge, climbing over and jumping off.

#include "climbing/climbing_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace lb {

// Moves an object once, in the frame's update phase (as level mechanisms do), noting where the climber was.
class EdgeMover : public Component {
  LB_COMPONENT(EdgeMover)
 public:
  Ref<GameObject> Target;
  Ref<CharacterMotor> Climber;
  Vec3 By{0};
  Vec3 ClimberBefore{0};
  bool Done = false;

 protected:
  void Update() override {
    if (Done || !Target || !Climber) return;
    ClimberBefore = Climber->transform().position();
    Target->transform().setPosition(Target->transform().position() + By);
    Done = true;
  }
};
LB_REGISTER_COMPONENT(EdgeMover) {}

namespace {
using test::ClimbScene;
using test::kFrame;
using test::stateOf;

constexpr float kLip = 3;
constexpr float kEdgeX = 0.65f;  // a character hanging here keeps 0.05 off the wall at x = 1

/// A climber dropped past a ledge at x = 1 (the platform beyond it when `withPlatform`), settled hanging.
struct Hanging {
  ClimbScene s;
  CharacterMotor* m = nullptr;
  Edge* e = nullptr;

  explicit Hanging(bool withPlatform = true, float edgeHeight = 0) {
    s.floor();
    if (withPlatform) s.block(1, 5, kLip);
    e = s.edge(kEdgeX, kLip);
    m = s.climber(Vec3(kEdgeX - 0.05f, kLip + 1.5f, 0),
                  [&](GameObject&, CharacterMotor& motor) { motor.Climbing.EdgeHeight = edgeHeight; });
    s.frame(60);
    EXPECT_TRUE(m->IsHangingOnEdge());
  }
  Vec3 position() { return test::positionOf(*m); }
  bool climbing() { return stateOf<bool>(*m, "_isEdgeClimbing"); }
  Edge* candidate() { return stateOf<Ref<Edge>>(*m, "_edge").get(); }
};

TEST(EdgeHang, FallingPastALedgeCatchesItAndSettlesAtTheEdgeHeight) {
  struct Case {
    float edgeHeight;
    float feet;  // lip + edge height − 2 (the body's height)
  };
  for (const Case c : {Case{0, 1}, Case{0.5f, 1.5f}}) {
    SCOPED_TRACE(c.edgeHeight);
    Hanging h(true, c.edgeHeight);
    // Each hold step lifts it back to the hanging height; the damped speed left (0.27 units/s) sinks it 5 mm in the
    // physics step after.
    EXPECT_NEAR(h.position().y, c.feet, 0.01f);
    EXPECT_NEAR(h.position().x, kEdgeX, 1e-3f);  // pulled under the edge's origin
    EXPECT_NEAR(test::bodyOf(*h.m).velocity().y, 0, 0.3f);
    EXPECT_FALSE(h.m->IsOnWall());
  }
}

TEST(EdgeCatch, NeedsTheLipHalfAUnitAboveTheFeetAndTheBodyFacingThePlatform) {
  struct Case {
    float lip;
    CharacterDirection facing;
    bool hangs;
  };
  for (const Case c : {Case{0.4f, CharacterDirection::Right, false}, Case{0.6f, CharacterDirection::Right, true},
                       Case{0.6f, CharacterDirection::Left, false}}) {
    SCOPED_TRACE(testing::Message() << "lip " << c.lip << " facing " << int(c.facing));
    ClimbScene s;
    s.floor();
    s.edge(0, c.lip);
    CharacterMotor* m = s.climber(Vec3(0), [&](GameObject&, CharacterMotor& motor) { motor.Direction = c.facing; });
    s.frame(20);
    EXPECT_EQ(m->IsHangingOnEdge(), c.hangs);
    EXPECT_NE(stateOf<Ref<Edge>>(*m, "_edge").get(), nullptr);  // a candidate either way
  }
}

TEST(EdgeCatch, ARisingCharacterCatchesOnlyOnceItStopsRising) {
  ClimbScene s;
  s.floor();
  s.block(1, 5, 3.2f);
  s.edge(kEdgeX, 3.2f);
  CharacterMotor* m = s.climber(Vec3(kEdgeX, 0, 0));
  s.frame(15);
  m->InputJump();
  bool rose = false, caught = false;
  for (int i = 0; i < 60 && !caught; ++i) {
    s.frame();
    const float vy = test::bodyOf(*m).velocity().y;
    rose |= vy > 0;
    if (m->IsHangingOnEdge()) {
      caught = true;
      EXPECT_LE(vy, 0) << "frame " << i;
    }
  }
  EXPECT_TRUE(rose);
  EXPECT_TRUE(caught);
}

TEST(EdgeHang, AMovingLedgeCarriesTheCharacterInTheLateStep) {
  Hanging h(false);
  auto& [s, m, e] = h;
  auto position = [&] { return h.position(); };
  auto* mover = s.world.BeginObject("Mover")->AddComponent<EdgeMover>();
  s.world.FinishConstruction(&mover->gameObject());
  mover->Target = &e->gameObject();
  mover->Climber = m;
  mover->By = Vec3(1, 0, 0);
  s.frame();
  ASSERT_TRUE(mover->Done);
  const Vec3 moved = position() - mover->ClimberBefore;
  EXPECT_NEAR(moved.x, 1, 1e-4f);
  EXPECT_NEAR(moved.y, 0, 1e-4f);
  EXPECT_NEAR(moved.z, 0, 1e-4f);
  s.frame(10);
  EXPECT_TRUE(m->IsHangingOnEdge());
  EXPECT_NEAR(position().x, kEdgeX + 1, 1e-3f);
}

TEST(EdgeClimb, PushingTowardThePlatformClimbsAfterHalfASecondAwayNever) {
  struct Case {
    float input;
    bool climbs;
  };
  for (const Case c : {Case{1, true}, Case{-1, false}}) {
    SCOPED_TRACE(c.input);
    Hanging h;
    // Counted again from zero, as at the moment of the catch.
    stateOf<float>(*h.m, "_hangTimer") = 0;
    float hangAtClimb = -1;
    for (int i = 0; i < 60 && hangAtClimb < 0; ++i) {
      const float hangTimer = stateOf<float>(*h.m, "_hangTimer");
      h.m->InputMovement(c.input);
      h.s.frame();
      if (h.climbing()) hangAtClimb = hangTimer;
    }
    EXPECT_EQ(hangAtClimb >= 0, c.climbs);
    if (c.climbs) {
      EXPECT_GT(hangAtClimb, 0.5f);
      EXPECT_LE(hangAtClimb, 0.5f + 2 * kFrame);
    }
  }
}

TEST(EdgeClimb, TheClimbRisesOneAndSixTenthsBodiesAndOneUnitInPerPlayOfClimb) {
  Hanging h(false);
  auto& [s, m, e] = h;
  auto position = [&] { return h.position(); };
  stateOf<bool>(*m, "_isEdgeClimbing") = true;
  Animator& animator = *m->gameObject().GetComponent<Animator>();
  s.frame(2);  // the state machine enters "Climb"
  ASSERT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Climb"));
  for (int i = 0; i < 5; ++i) {
    const Vec3 before = position();
    s.frame();
    const Vec3 step = position() - before;
    EXPECT_NEAR(step.y, 2 * 1.6f * kFrame, 1e-4f) << i;  // 3.2 units/s for a two-unit body and a 1 s state
    EXPECT_NEAR(step.x, kFrame, 1e-4f) << i;              // 1 unit/s along the edge's right axis
    EXPECT_NEAR(test::bodyOf(*m).velocity().y, 0, 1e-4f);
  }
}

TEST(EdgeClimb, ClimbingOverEndsStandingOnThePlatform) {
  Hanging h;
  auto& [s, m, e] = h;
  // The push starts the climb and walks on once it is over; then the character stops on the platform.
  for (int i = 0; i < 50; ++i) {
    m->InputMovement(1);
    s.frame();
  }
  s.frame(30);
  EXPECT_FALSE(h.climbing());
  EXPECT_EQ(h.candidate(), nullptr);
  EXPECT_TRUE(m->IsGrounded());
  EXPECT_NEAR(h.position().y, kLip, 0.05f);
  EXPECT_GT(h.position().x, 1.3f);
  EXPECT_LT(h.position().x, 5);
}

TEST(EdgeJump, JumpingOffLeavesWithTheAirJumpAndCannotCatchForAMoment) {
  Hanging h;
  auto& [s, m, e] = h;
  auto candidate = [&] { return h.candidate(); };
  m->InputJump();
  s.frame();  // latched
  s.frame();  // jumps in this late step
  EXPECT_NEAR(test::bodyOf(*m).velocity().y, m->Air.AirJumpStrength, 1e-4f);
  EXPECT_EQ(candidate(), nullptr);
  EXPECT_FALSE(stateOf<bool>(*m, "_isEdgeJumping"));  // the release ending the jump lowers it
  // Still inside the volume while rising, but no grab for the first 0.15 s of the jump.
  int frames = 0;
  while (!candidate() && frames < 30) {
    s.frame();
    ++frames;
  }
  EXPECT_GE(frames * kFrame, 0.15f - 1e-4f);
  EXPECT_LT(frames, 30);
  EXPECT_FALSE(m->IsHangingOnEdge());  // rising: a candidate, not hanging
}

TEST(EdgeClimb, ALedgeGoneMidClimbEndsTheClimbAfterOnePlay) {
  Hanging h(false);
  auto& [s, m, e] = h;
  stateOf<bool>(*m, "_isEdgeClimbing") = true;
  s.frame(10);
  const float before = h.position().y;
  stateOf<Ref<Edge>>(*m, "_edge") = nullptr;  // as a destroyed ledge reads
  s.frame(60);
  EXPECT_FALSE(h.climbing());
  EXPECT_LT(h.position().y, before + 3.2f);  // at most the rest of one play, then it falls
}

}  // namespace
}  // namespace lb
