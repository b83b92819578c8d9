// Rigid bodies: gravity, forces, contacts, kinematic carrying, friction, transform sync both ways.
#include "physics_fixture.hpp"

#include "platform/core/log.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace lb::test {
namespace {

// Fifty steps of 0.02 s make one second, hence a speed of 9.81. Stepping updates the speed before
// the position, so the body falls 9.81 * 0.0004 * 1275 = 5.00 instead of the exact 4.905; the
// position tolerance of 0.2 covers that.
TEST_F(PhysicsTest, GravityAndForceModes) {
  GameObject* faller = object("Faller", Vec3(0, 100, 0));
  box(faller, Vec3(1));
  Rigidbody* falling = body(faller);
  steps(50);
  EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
  EXPECT_NEAR(faller->transform().position().y, 100 - 0.5f * 9.81f, 0.2f);

  // Force and Acceleration act over the next step: 100 / 2 * 0.02 = 1 and 50 * 0.02 = 1. Impulse
  // and VelocityChange show at once: 4 / 2 = 2, and 3 whatever the mass.
  struct Case {
    ForceMode mode;
    Vec3 force;
    Vec3 velocityAtOnce, velocityAfterStep;
  };
  // Mass 2, no gravity.
  for (Case c : {Case{ForceMode::Force, Vec3(100, 0, 0), Vec3(0), Vec3(1, 0, 0)},
                 Case{ForceMode::Acceleration, Vec3(50, 0, 0), Vec3(0), Vec3(1, 0, 0)},
                 Case{ForceMode::Impulse, Vec3(0, 4, 0), Vec3(0, 2, 0), Vec3(0, 2, 0)},
                 Case{ForceMode::VelocityChange, Vec3(0, 0, 3), Vec3(0, 0, 3), Vec3(0, 0, 3)}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    GameObject* o = object("Pushed", Vec3(10.0f * static_cast<float>(c.mode), 0, 0));
    box(o, Vec3(1));
    Rigidbody* rb = body(o, false, false);
    rb->mass = 2;
    // The mass is a plain field, so it is brought into the physics world before the force that
    // depends on it is added.
    physics().ApplyChanges();
    rb->AddForce(c.force, c.mode);
    EXPECT_NEAR(glm::distance(rb->velocity(), c.velocityAtOnce), 0, 1e-5f);
    steps(1);
    EXPECT_NEAR(glm::distance(rb->velocity(), c.velocityAfterStep), 0, 1e-5f);
    world.Destroy(o);
  }
}

// The floor's top is at 0.5 and half the crate is 0.5, so it rests with its centre at 1. The drop
// of 2 units takes about 0.64 s, which leaves most of the 3 s for settling.
TEST_F(PhysicsTest, ABoxComesToRestOnTheFloor) {
  box(object("Floor", Vec3(0)), Vec3(10, 1, 10));
  GameObject* crate = object("Crate", Vec3(0, 3, 0));
  box(crate, Vec3(1));
  Rigidbody* rb = body(crate);
  steps(150);
  EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.02f);
  EXPECT_LT(Length(rb->velocity()), 0.01f);
}

// The crate starts exactly on the platform: top at 0.25 plus half a crate gives 0.75. Only
// friction can carry it, so the sideways tolerance leaves room for it to lag a little while it
// picks up speed.
TEST_F(PhysicsTest, KinematicPlatformMovingSidewaysCarriesARestingBox) {
  GameObject* platform = object("Platform", Vec3(0));
  box(platform, Vec3(6, 0.5f, 4));
  body(platform, true);
  GameObject* crate = object("Crate", Vec3(0, 0.75f, 0));
  box(crate, Vec3(1));
  body(crate);
  steps(25);  // settle
  Vec3 start = crate->transform().position();
  for (int i = 0; i < 100; ++i) {  // 2 units in 2 s, moved by hand as a level mechanism does
    platform->transform().setPosition(platform->transform().position() + Vec3(0.02f, 0, 0));
    steps(1);
  }
  Vec3 moved = crate->transform().position() - start;
  EXPECT_NEAR(moved.x, 2.0f, 0.15f);
  EXPECT_NEAR(moved.y, 0.0f, 0.02f);
  // Nobody sets this velocity; it follows from the movement by hand, 0.02 units in 0.02 s.
  EXPECT_NEAR(platform->GetComponent<Rigidbody>()->velocity().x, 1.0f, 1e-3f);  // it reports its sweep
}

struct SlideCase {
  const char* name;
  float capsuleFriction;
  // The reference distance is 0.5 * 9.81 = 4.905. Without friction the fall must lie between 4.76
  // and 5.15; the upper bound exceeds 1 because stepping itself falls about 2% too far. With
  // friction 0.6 it may reach 2.45 at most.
  float minFallFraction, maxFallFraction;  ///< of a free fall's distance
};

class WallSlide : public PhysicsTest, public ::testing::WithParamInterface<SlideCase> {};

// A character-like capsule pushed into a wall every step while it falls.
TEST_P(WallSlide, FrictionlessCapsulesSlideDownWallsWithoutSticking) {
  const SlideCase& c = GetParam();
  // The wall's face is at x = 1, just where a capsule of radius 0.5 centred at x = 0.5 touches it.
  // The wall reaches down to y = -20, so the capsule stays beside it for the whole fall.
  box(object("Wall", Vec3(1.5f, 0, 0)), Vec3(1, 40, 4));
  GameObject* hero = object("Hero", Vec3(0.5f, 10, 0));
  capsule(hero, 0.5f, 2)->friction = c.capsuleFriction;
  Rigidbody* rb = body(hero);
  rb->freezeRotation = true;
  physics().ApplyChanges();
  for (int i = 0; i < 50; ++i) {
    // Only the sideways speed is renewed. The vertical speed is passed back as it was, or the test
    // would overwrite the very effect of gravity and friction it measures.
    rb->setVelocity(Vec3(3, rb->velocity().y, 0));
    steps(1);
  }
  float fell = 10 - hero->transform().position().y;
  float freeFall = 0.5f * 9.81f;
  EXPECT_GE(fell, c.minFallFraction * freeFall);
  EXPECT_LE(fell, c.maxFallFraction * freeFall);
  EXPECT_NEAR(hero->transform().position().x, 0.5f, 0.05f);  // against the wall, not through it
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, WallSlide,
                         ::testing::Values(SlideCase{"NoFriction", 0, 0.97f, 1.05f},
                                           SlideCase{"DefaultFriction", 0.6f, 0, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fast body is stopped at what it would reach within a step, also when it starts so close that Bullet has
// already paired the two (their broadphase boxes overlap) but made no contact yet.
struct ApproachCase {
  const char* name;
  Vec3 start, velocity;  // the capsule's centre; the floor's top is at y = 0, the wall's face at x = 1
};

class Approach : public PhysicsTest, public ::testing::WithParamInterface<ApproachCase> {};

// Gravity is off, so the given velocity alone drives the capsule. In each case one step would
// carry it past the surface: 3 * 0.02 = 0.06 over a gap of 0.03, or 15 * 0.02 = 0.3 over a gap of
// 0.25.
TEST_P(Approach, AFastCapsuleStopsAtTheSurfaceInsteadOfSinkingIn) {
  box(object("Floor", Vec3(0, -0.5f, 0)), Vec3(10, 1, 10));
  box(object("Wall", Vec3(1.5f, 2, 0)), Vec3(1, 3, 4));
  GameObject* runner = object("Runner", GetParam().start);
  capsule(runner, 0.3f, 1.2f)->friction = 0;
  Rigidbody* rb = body(runner, false, false);
  rb->freezeRotation = true;
  steps(2);  // at rest first: what Bullet paired so far knows nothing of the speed
  rb->setVelocity(GetParam().velocity);
  float deepest = 0;
  for (int i = 0; i < 20; ++i) {
    steps(1);
    Vec3 p = runner->transform().position();
    // The capsule reaches 0.6 below its centre and 0.3 to the side, so these terms are its
    // distances to the floor and to the wall, negative when it has sunk in. Starting from 0 keeps
    // mere gaps out of the result, and up to 4 mm of depth is accepted.
    deepest = std::min({deepest, p.y - 0.6f, 1 - (p.x + 0.3f)});
  }
  EXPECT_GT(deepest, -0.004f);
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsTest, Approach,
    ::testing::Values(ApproachCase{"FallingFromThreeCentimetres", Vec3(-2, 0.63f, 0), Vec3(0, -3, 0)},
                      ApproachCase{"DroppedFastFromAQuarterMetre", Vec3(-2, 0.85f, 0), Vec3(0, -15, 0)},
                      ApproachCase{"RunningIntoAWallFromThreeCentimetres", Vec3(0.67f, 1, 0), Vec3(3, 0, 0)},
                      ApproachCase{"ThrownAtAWallFromAQuarterMetre", Vec3(0.45f, 1, 0), Vec3(15, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// The new position is taken over first and then the step moves on from it: x = 0 + 1 * 0.02, y =
// 5. Were the jump treated as motion, it would show up as a speed of 5 / 0.02 = 250 upward.
TEST_F(PhysicsTest, MovingADynamicBodyByHandTeleportsItAndKeepsItsVelocity) {
  GameObject* o = object("Ball", Vec3(0));
  capsule(o, 0.5f, 1);
  Rigidbody* rb = body(o, false, false);
  rb->setVelocity(Vec3(1, 0, 0));
  steps(1);
  o->transform().setPosition(Vec3(0, 5, 0));
  steps(1);
  EXPECT_NEAR(glm::distance(o->transform().position(), Vec3(0.02f, 5, 0)), 0, 1e-5f);
  EXPECT_NEAR(rb->velocity().x, 1, 1e-6f);
}

// The foot's size of 0.5 doubles to 1 and its offset of -0.5 doubles to -1. Resting on the floor's
// top at 0.5, its centre is at 1 and the crate's centre one unit higher, at 2.
TEST_F(PhysicsTest, ChildCollidersMoveWithTheirBodyAndScaleApplies) {
  box(object("Floor", Vec3(0)), Vec3(10, 1, 10));
  GameObject* crate = object("Crate", Vec3(0, 3, 0));
  crate->transform().setLocalScale(Vec3(2));
  body(crate);
  GameObject* foot = object("Foot", Vec3(0, 2, 0), crate);  // half a unit below the crate's centre, ×2
  box(foot, Vec3(0.5f));
  steps(120);
  // The scaled foot (1 unit) stands on the floor: its centre 1 unit above the floor's top.
  EXPECT_NEAR(foot->transform().position().y, 1.0f, 0.03f);
  EXPECT_NEAR(crate->transform().position().y, 2.0f, 0.03f);
}

// A collider two links below its body (a weapon in a hand) keeps its fit in the body while only the body moves;
// any change between them, of the body's scale, or of its fields must still reach the queries.
TEST_F(PhysicsTest, AColliderDeepBelowItsBodyFollowsEveryChangeOfItsChain) {
  // The body sits in the middle of the chain: the holder is above it, the arm and hand between it
  // and the blade. Changes can thus be made above, at and below the body. It is kinematic, so
  // nothing but the test moves it.
  GameObject* holder = object("Holder", Vec3(0));
  GameObject* hero = object("Hero", Vec3(0), holder);
  body(hero, true, false);
  GameObject* arm = object("Arm", Vec3(0, 1, 0), hero);
  GameObject* hand = object("Hand", Vec3(0, 2, 0), arm);
  BoxCollider* blade = box(hand, Vec3(0.2f), true);
  // Counting exactly one hit also catches a collider that is registered twice. Only the first n
  // entries of the buffer are filled, so the search ends there.
  auto found = [&](Vec3 at) {
    Collider* hits[8];
    int n = physics().OverlapSphere(at, 0.01f, hits, 8);
    return std::count(hits, hits + n, blade) == 1;
  };
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  // The changes build on each other: each starts from the pose the one before it left, so their
  // order matters.
  const Change changes[] = {
      {"the body moves", [&] { hero->transform().setPosition(Vec3(3, 0, 0)); }},
      {"the body turns", [&] { hero->transform().setEulerAngles(Vec3(0, 0, 90)); }},
      {"a link between turns", [&] { arm->transform().setLocalEulerAngles(Vec3(0, 0, 90)); }},
      {"the body and a link move together",
       [&] {
         hero->transform().setPosition(Vec3(-2, 0, 0));
         arm->transform().setLocalPosition(Vec3(0, 3, 0));
       }},
      {"a link posed silently, announced there",
       [&] {
         // The silent setters tell nobody of the new pose. The single announcement at the arm has
         // to cover the hand below it as well, or queries would keep finding the blade at its old
         // place.
         arm->transform().setLocalRotationSilently(Quat(1, 0, 0, 0));
         hand->transform().setLocalPositionSilently(Vec3(0, 0, 2));
         arm->transform().announceChange();
       }},
      {"the body's parent scales", [&] { holder->transform().setLocalScale(Vec3(2)); }},
      {"the box's centre changes as the body moves",
       [&] {
         // A field change and a body move fall together here, so handling the move alone would
         // leave the blade's old centre in use.
         blade->center = Vec3(0, 0, 1);
         hero->transform().setPosition(Vec3(-2, 0, 0));
       }},
      {"the body moves again", [&] { hero->transform().setPosition(Vec3(1, 1, 1)); }},
  };
  ASSERT_TRUE(found(blade->bounds().center));
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    Vec3 before = blade->bounds().center;
    c.make();
    Vec3 now = blade->bounds().center;
    // The blade is small, so a shift of more than 0.5 keeps the old and new probe points apart.
    // Without it the two checks below could contradict each other or prove nothing.
    ASSERT_GT(glm::distance(before, now), 0.5f);
    EXPECT_TRUE(found(now));
    EXPECT_FALSE(found(before));
  }
}

// The bar has no collider of its own; its two children form the body's shape. Each is 0.5 high, so
// on the floor's top at 0.5 their centres rest at 0.75.
TEST_F(PhysicsTest, ABodyOfSeveralCollidersFallsAsOneAndLosesOneCleanly) {
  box(object("Floor", Vec3(0)), Vec3(10, 1, 10));
  GameObject* bar = object("Bar", Vec3(0, 3, 0));
  body(bar);
  BoxCollider* left = box(object("Left", Vec3(-1, 3, 0), bar), Vec3(0.5f));
  box(object("Right", Vec3(1, 3, 0), bar), Vec3(0.5f));
  steps(150);
  EXPECT_NEAR(world.Find("Bar/Left")->transform().position().y, 0.75f, 0.02f);
  EXPECT_NEAR(world.Find("Bar/Right")->transform().position().y, 0.75f, 0.02f);

  // The centre of mass has to move from x = 0 to x = 1 with this. If it stayed in the middle, the
  // bar would tip over toward the side that lost its support.
  left->setEnabled(false);  // the body is the right box alone now, centred on it
  steps(50);
  EXPECT_NEAR(world.Find("Bar/Right")->transform().position().y, 0.75f, 0.02f);
  EXPECT_LT(Length(bar->GetComponent<Rigidbody>()->velocity()), 0.01f);
  EXPECT_NEAR(bar->GetComponent<Rigidbody>()->worldCenterOfMass().x, 1, 0.02f);
}

TEST_F(PhysicsTest, KinematicSwitchStopsAndRestartsTheFall) {
  GameObject* o = object("Crate", Vec3(0, 10, 0));
  box(o, Vec3(1));
  Rigidbody* rb = body(o);
  steps(10);
  rb->isKinematic = true;
  // The switch is a plain field, so one step is run to let it take effect before the height is
  // noted.
  steps(1);
  float held = o->transform().position().y;
  steps(10);
  EXPECT_EQ(o->transform().position().y, held);
  rb->isKinematic = false;
  steps(10);
  // Even from rest, ten steps fall 9.81 * 0.0004 * 55 = 0.22, well beyond the required 0.1.
  EXPECT_LT(o->transform().position().y, held - 0.1f);
}

// The link between collider and body changes at once, without a step in between. Meanwhile the
// collider stays in the physics world as a static one, so queries and contacts still have it.
TEST_F(PhysicsTest, DisablingTheBodyLeavesItsCollidersStaticUntilItComesBack) {
  GameObject* o = object("Crate", Vec3(0, 10, 0));
  auto* bx = box(o, Vec3(1));
  Rigidbody* rb = body(o);
  EXPECT_EQ(bx->attachedRigidbody(), rb);
  rb->setEnabled(false);
  EXPECT_EQ(bx->attachedRigidbody(), nullptr);
  EXPECT_TRUE(bx->isInPhysicsWorld());
  steps(10);
  EXPECT_EQ(o->transform().position().y, 10);
  rb->setEnabled(true);
  EXPECT_EQ(bx->attachedRigidbody(), rb);
  steps(10);
  EXPECT_LT(o->transform().position().y, 10);
  // Coming back must not leave a second body behind.
  EXPECT_EQ(physics().stats().bodies, 1);
}

// The comparison is exact on purpose: a rotation written back from the simulation with only a
// rounding difference would already fail.
TEST_F(PhysicsTest, FrozenBodiesKeepTheirRotationBitForBit) {
  box(object("Floor", Vec3(0)), Vec3(10, 1, 10));
  GameObject* o = object("Hero", Vec3(0, 2, 0));
  o->transform().setEulerAngles(Vec3(0, 33, 0));
  capsule(o, 0.4f, 2);
  Rigidbody* rb = body(o);
  rb->freezeRotation = true;
  Quat before = o->transform().rotation();
  for (int i = 0; i < 60; ++i) {
    rb->setVelocity(Vec3(2, rb->velocity().y, 1));  // slides into contacts that would tip it over
    steps(1);
  }
  EXPECT_EQ(o->transform().rotation(), before);
}

// A NaN radius and an infinite mass are two separate faults, so at least two errors are expected,
// naming the object. The world must go on stepping with finite positions.
TEST_F(PhysicsTest, BadNumbersAreReportedAndDoNotBreakTheWorld) {
  LogCapture capture;
  GameObject* o = object("Broken", Vec3(0, 5, 0));
  auto* c = capsule(o, 0.5f, 2);
  c->radius = std::numeric_limits<float>::quiet_NaN();
  Rigidbody* rb = body(o);
  rb->mass = std::numeric_limits<float>::infinity();
  steps(5);
  EXPECT_GE(capture.errorCount(), 2);
  EXPECT_TRUE(capture.contains("\"Broken\""));
  EXPECT_TRUE(std::isfinite(o->transform().position().y));
  RaycastHit hits[4];
  // Whether the ray hits the broken capsule is left open; the call only has to return a valid
  // count. A ray without direction or with a NaN origin must find nothing.
  EXPECT_GE(physics().Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20, hits, 4), 0);
  EXPECT_EQ(physics().Raycast(Vec3(0, 10, 0), Vec3(0), 20, hits, 4), 0);
  EXPECT_EQ(physics().Raycast(Vec3(std::numeric_limits<float>::quiet_NaN()), Vec3(0, -1, 0), 20, hits, 4), 0);
}

}  // namespace
}  // namespace lb::test
