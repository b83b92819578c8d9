// Ropes: the prefab's chain queries, grabbing at the hands, the swing push, climbing up and down and off the top,
// jumping off with the rope's speed capped, and the bar on the rope last let go of.

#include "climbing/climbing_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace lb {
namespace {
using test::ClimbScene;
using test::kFrame;
using test::stateOf;

constexpr Vec3 kAnchor{0, 9, 0};  // ten pieces of 0.5 down to y = 4

Rigidbody& bodyOf(Rope& piece) { return *piece.transform().parent()->gameObject().GetComponent<Rigidbody>(); }

/// A climber hanging on the prefab rope, its hands at y ≈ 6.1 (the sixth piece), behind the rope.
struct OnRope {
  ClimbScene s;
  std::vector<Rope*> pieces;
  CharacterMotor* m = nullptr;

  OnRope() {
    pieces = s.rope(kAnchor);
    m = s.climber(Vec3(-0.3f, 4.5f, 0));
    s.frame(30);
    EXPECT_TRUE(m->IsHangingOnRope());
  }
  Rope* held() { return stateOf<RopeBit>(*m, "_handGrabbedRope").Object.get(); }
  int heldIndex() {
    for (size_t i = 0; i < pieces.size(); ++i)
      if (pieces[i] == held()) return int(i);
    return -1;
  }
  Vec3 position() { return test::positionOf(*m); }
  void climb(float input, int frames) {
    for (int i = 0; i < frames; ++i) {
      m->InputClimb(input);
      s.frame();
    }
  }
};

TEST(RopeChain, PiecesFindTheirRootAndMeasureTheirLean) {
  ClimbScene s;
  const std::vector<Rope*> pieces = s.rope(kAnchor);
  ASSERT_EQ(pieces.size(), 10u);
  s.frame();
  for (Rope* piece : pieces) {
    EXPECT_EQ(piece->Root(), pieces[0]);
    EXPECT_EQ(Rope::findRope(piece->transform()), piece);
    EXPECT_NEAR(glm::dot(piece->Up(), kUp), 1, 1e-4f);
    EXPECT_NEAR(Length(piece->Top() - piece->Bottom()), 0.5f, 1e-4f);
  }
  // Hanging straight: world up plus the rise to the top piece, nothing across.
  const Vec3 offset = pieces.back()->OffsetToParent();
  EXPECT_NEAR(offset.y, 1 + 4.5f, 0.01f);  // the hinges let the rope sag a few millimetres
  EXPECT_NEAR(std::hypot(offset.x, offset.z), 0, 1e-3f);
  EXPECT_TRUE(pieces.back()->IsCalm());

  for (Rope* piece : pieces) bodyOf(*piece).setVelocity(Vec3(3, 1, 0));
  pieces[4]->Calm();  // the bodies from the fifth piece's up: horizontal speed blended 20 × 0.02 toward zero
  EXPECT_NEAR(bodyOf(*pieces[4]).velocity().x, 3 * 0.6f, 1e-5f);
  EXPECT_NEAR(bodyOf(*pieces[0]).velocity().x, 3 * 0.6f, 1e-5f);
  EXPECT_NEAR(bodyOf(*pieces[0]).velocity().y, 1, 1e-5f);
  EXPECT_NEAR(bodyOf(*pieces[5]).velocity().x, 3, 1e-5f);  // below: untouched
}

TEST(RopeGrab, TheFirstLateStepInThePieceGrabsItAtTheHandsAndTheNextStepStillsTheBody) {
  ClimbScene s;
  const std::vector<Rope*> pieces = s.rope(kAnchor);
  CharacterMotor* m = s.climber(Vec3(-0.3f, 4.5f, 0));
  EXPECT_EQ(stateOf<float>(*m, "_ropeAngle"), 0);
  s.frame();
  ASSERT_TRUE(m->IsHangingOnRope());
  Rope* held = stateOf<RopeBit>(*m, "_handGrabbedRope").Object.get();
  EXPECT_EQ(held, pieces[5]);  // spans y 6 … 6.5, where the hands are (0.8 × 2 above the feet)
  EXPECT_NE(Length(test::bodyOf(*m).velocity()), 0);  // it fell during the first step
  s.frame();
  EXPECT_NEAR(Length(test::bodyOf(*m).velocity()), 0, 1e-6f);
}

TEST(RopeSwing, InputPushesThePieceAlongThePathAndTheBodySwingsWithTheRope) {
  OnRope r;
  Rope* pushed = stateOf<Ref<Rope>>(*r.m, "_legGrabbedRope").get();
  if (!pushed) pushed = stateOf<Ref<Rope>>(*r.m, "_nearestHipRope").get();
  if (!pushed) pushed = r.held();
  ASSERT_NE(pushed, nullptr);
  stateOf<float>(*r.m, "_movement") = 1;
  const Vec3 before = pushed->Velocity();
  r.m->PerformPixedUpdate(kFrame);
  const Vec3 added = pushed->Velocity() - before;  // ropeForward × 1 × 0.02 × SwingSpeed 40
  EXPECT_NEAR(added.x, 0.8f, 1e-5f);
  EXPECT_NEAR(added.y, 0, 1e-5f);
  EXPECT_NEAR(added.z, 0, 1e-5f);

  const float startX = r.position().x;
  float widest = 0, widestAngle = 0;
  Animator& animator = *r.m->gameObject().GetComponent<Animator>();
  for (int i = 0; i < 100; ++i) {
    if (i < 40) r.m->InputMovement(1);
    r.s.frame();
    widest = std::max(widest, std::abs(r.position().x - startX));
    const float angle = stateOf<float>(*r.m, "_ropeAngle");
    widestAngle = std::max(widestAngle, std::abs(angle));
    EXPECT_NEAR(animator.GetFloat("Swing"), Clamp(angle / 30, -1, 1), 1e-5f);
  }
  EXPECT_TRUE(r.m->IsHangingOnRope());
  EXPECT_GT(widest, 0.5f);
  EXPECT_GT(widestAngle, 5);
}

TEST(RopeClimb, ClimbingInputMovesTheGripAlongTheRope) {
  struct Case {
    float input;
    float rise;  // sign of the way the body goes
  };
  for (const Case c : {Case{1, 1}, Case{-1, -1}}) {
    SCOPED_TRACE(c.input);
    OnRope r;
    const float startY = r.position().y;
    const int startPiece = r.heldIndex();
    r.climb(c.input, 20);
    EXPECT_TRUE(r.m->IsRopeClimbing());
    r.climb(c.input, 60);
    EXPECT_TRUE(r.m->IsHangingOnRope());
    EXPECT_GT((r.position().y - startY) * c.rise, 0.8f);
    EXPECT_GT((startPiece - r.heldIndex()) * c.rise, 0);  // the grip has gone to a piece above (below)
  }
}

TEST(RopeClimb, ClimbingPastTheTopLetsGoAndBarsTheRope) {
  OnRope r;
  for (int i = 0; i < 600 && r.m->IsHangingOnRope(); ++i) r.climb(1, 1);
  EXPECT_FALSE(r.m->IsHangingOnRope());
  EXPECT_EQ(stateOf<Ref<Rope>>(*r.m, "_freeTimedRope").get(), r.pieces[0]);
  EXPECT_GT(r.position().y + r.m->handHeight(), kAnchor.y);
}

TEST(RopeClimb, ARopeLeaningTooFarIsNotClimbed) {
  OnRope r;
  for (int i = 0; i < 25; ++i) {
    r.m->InputMovement(1);
    r.s.frame();
  }
  float worst = 0;
  for (int i = 0; i < 10; ++i) {
    Rope* piece = stateOf<Ref<Rope>>(*r.m, "_legGrabbedRope").get();
    if (!piece) piece = r.held();
    Vec3 lean = piece->OffsetToParent(), speed = piece->Velocity();
    lean.y = speed.y = 0;
    const bool tooWild = Length(lean) > 1 || Length(speed) > 1.2f;
    const float before = stateOf<float>(*r.m, "_ropeClimb");
    r.climb(1, 1);
    if (tooWild) EXPECT_LE(stateOf<float>(*r.m, "_ropeClimb"), before + 1e-6f) << i;
    worst = std::max(worst, Length(speed));
  }
  EXPECT_GT(worst, 1.2f);  // the push made it swing too fast to climb
}

TEST(RopeJump, TheJumpCarriesTheRopesSpeedUpToRopeJumpStrength) {
  struct Case {
    float ropeSpeed;
    float carried;
  };
  for (const Case c : {Case{15, 10}, Case{6, 6}}) {
    SCOPED_TRACE(c.ropeSpeed);
    // A single free piece gliding at a steady speed, so its velocity at the jump is known.
    ClimbScene s;
    GameObject* body = s.world.BeginObject("Glider");
    body->transform().setPosition(Vec3(0, 7, 0));
    auto* rb = body->AddComponent<Rigidbody>();
    rb->useGravity = false;
    GameObject* piece = s.world.BeginObject("Piece", body);
    piece->transform().setLocalPosition(Vec3(0, -1, 0));
    auto* capsule = piece->AddComponent<CapsuleCollider>();
    capsule->height = 2;
    capsule->radius = 0.15f;
    capsule->isTrigger = true;
    piece->AddComponent<Rope>();
    s.world.FinishConstruction(body);
    CharacterMotor* m = s.climber(Vec3(-0.3f, 4.5f, 0));
    s.frame(5);
    ASSERT_TRUE(m->IsHangingOnRope());
    rb->setVelocity(Vec3(c.ropeSpeed, 0, 0));
    m->InputJump();
    s.frame();  // latched
    s.frame();  // jumps in this late step
    EXPECT_FALSE(m->IsHangingOnRope());
    const Vec3 v = test::bodyOf(*m).velocity();
    EXPECT_NEAR(v.x, c.carried, 1e-3f);
    EXPECT_NEAR(v.y, m->Air.AirJumpStrength, 1e-3f);
    EXPECT_EQ(stateOf<Ref<Rope>>(*m, "_freeTimedRope").get(), piece->GetComponent<Rope>());
  }
}

TEST(RopeJump, TheRopeLetGoOfIsBarredForRopeIgnoreTimeAnotherIsNot) {
  OnRope r;
  const std::vector<Rope*> other = r.s.rope(Vec3(20, 9, 0));
  r.m->InputJump();
  r.s.frame(2);
  ASSERT_FALSE(r.m->IsHangingOnRope());
  bool touched = false;
  float elapsed = 0;
  while (stateOf<float>(*r.m, "_freeRopeTimer") > 0.5f) {
    touched |= !stateOf<std::vector<RopeBit>>(*r.m, "_collidedRopeBits").empty();
    EXPECT_FALSE(r.m->IsHangingOnRope()) << elapsed;
    r.s.frame();
    elapsed += kFrame;
  }
  EXPECT_TRUE(touched);
  EXPECT_NEAR(elapsed, 0.5f, 2 * kFrame);
  // Still barred from the first rope, but the second one takes the character at once.
  r.m->transform().setPosition(Vec3(19.7f, 4.5f, 0));
  test::bodyOf(*r.m).setVelocity(Vec3(0));
  r.s.frame();
  ASSERT_TRUE(r.m->IsHangingOnRope());
  EXPECT_EQ(r.held()->Root(), other[0]);
}

}  // namespace
}  // namespace lb
