// Trigger events: who gets them, when, and what happens when handlers change the world.
#include "physics_fixture.hpp"

#include "platform/core/allocation_count.hpp"

#include <string>

namespace lb::test {
namespace {

enum class Visitor { Dynamic, Kinematic, Static, IgnoredLayer, CollisionsOff, KinematicTrigger };

struct PairCase {
  const char* name;
  Visitor visitor;
  bool expectEvents;
};

class TriggerPairs : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// A static trigger volume with something placed inside it from the start, stepped five times.
TEST_P(TriggerPairs, EventsOnlyWhenABodyIsInvolvedAndTheLayersCollide) {
  const PairCase& c = GetParam();
  GameObject* zone = object("Zone", Vec3(0));
  box(zone, Vec3(2), /*trigger=*/true);
  TriggerLog* zoneLog = log(zone);

  GameObject* visitor = object("Visitor", Vec3(0.3f, 0, 0));
  capsule(visitor, 0.3f, 1, c.visitor == Visitor::KinematicTrigger);
  TriggerLog* visitorLog = log(visitor);
  switch (c.visitor) {
    case Visitor::Dynamic: body(visitor, false, /*gravity=*/false); break;
    case Visitor::Kinematic:
    case Visitor::KinematicTrigger: body(visitor, true); break;
    case Visitor::Static: break;
    case Visitor::IgnoredLayer:
      body(visitor, false, false);
      visitor->setLayer(5);
      world.layers().IgnoreLayerCollision(0, 5);
      break;
    case Visitor::CollisionsOff: body(visitor, true)->detectCollisions = false; break;
  }
  steps(5);

  if (c.expectEvents) {
    EXPECT_EQ(zoneLog->joined(), "Enter:Visitor Stay:Visitor Stay:Visitor Stay:Visitor Stay:Visitor");
    EXPECT_EQ(visitorLog->joined(), "Enter:Zone Stay:Zone Stay:Zone Stay:Zone Stay:Zone");
  } else {
    EXPECT_EQ(zoneLog->joined(), "");
    EXPECT_EQ(visitorLog->joined(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerPairs,
    ::testing::Values(PairCase{"StaticTriggerAndDynamicBody", Visitor::Dynamic, true},
                      PairCase{"StaticTriggerAndKinematicBody", Visitor::Kinematic, true},
                      PairCase{"StaticTriggerAndKinematicTrigger", Visitor::KinematicTrigger, true},
                      PairCase{"TwoStaticColliders", Visitor::Static, false},
                      PairCase{"IgnoredLayerPair", Visitor::IgnoredLayer, false},
                      PairCase{"BodyWithCollisionsOff", Visitor::CollisionsOff, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ChildColliderOfABodyReachesBothObjects) {
  GameObject* zone = object("Zone", Vec3(0));
  box(zone, Vec3(2), true);
  TriggerLog* zoneLog = log(zone);
  GameObject* crate = object("Crate", Vec3(5, 0, 0));
  body(crate, true);
  TriggerLog* crateLog = log(crate);
  GameObject* handle = object("Handle", Vec3(5, 0, 0), crate);
  box(handle, Vec3(0.5f));
  TriggerLog* handleLog = log(handle);
  steps(1);
  EXPECT_EQ(zoneLog->joined(), "");

  crate->transform().setPosition(Vec3(0));  // moved by hand: seen by the next step
  steps(1);
  EXPECT_EQ(zoneLog->joined(), "Enter:Handle");
  EXPECT_EQ(handleLog->joined(), "Enter:Zone");
  EXPECT_EQ(crateLog->joined(), "Enter:Zone");
  EXPECT_EQ(handle->GetComponent<BoxCollider>()->attachedRigidbody(), crate->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, StayOnEveryFixedStepNotEveryFrame) {
  GameObject* zone = object("Zone", Vec3(0));
  box(zone, Vec3(2), true);
  TriggerLog* zoneLog = log(zone);
  GameObject* visitor = object("Visitor", Vec3(0));
  box(visitor, Vec3(0.5f));
  body(visitor, true);
  world.stepFrame(0.001);  // no fixed step due
  EXPECT_EQ(zoneLog->events.size(), 0u);
  world.stepFrame(0.039);  // two fixed steps
  world.stepFrame(0.04);   // two more
  EXPECT_EQ(zoneLog->joined(), "Enter:Visitor Stay:Visitor Stay:Visitor Stay:Visitor");
}

enum class Leave { MoveOut, DisableCollider, DeactivateObject, DestroyObject, DisableBody };

struct LeaveCase {
  const char* name;
  Leave how;
  bool atOnce;  ///< the exit arrives before any further step
};

class TriggerLeave : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerLeave, ExitIsSentOnce) {
  const LeaveCase& c = GetParam();
  GameObject* zone = object("Zone", Vec3(0));
  box(zone, Vec3(2), true);
  TriggerLog* zoneLog = log(zone);
  GameObject* visitor = object("Visitor", Vec3(0));
  auto* collider = box(visitor, Vec3(0.5f));
  Rigidbody* rb = body(visitor, true);
  steps(2);
  zoneLog->events.clear();

  switch (c.how) {
    case Leave::MoveOut: visitor->transform().setPosition(Vec3(10, 0, 0)); break;
    case Leave::DisableCollider: collider->setEnabled(false); break;
    case Leave::DeactivateObject: visitor->SetActive(false); break;
    case Leave::DestroyObject: world.Destroy(visitor); break;
    case Leave::DisableBody: rb->setEnabled(false); break;  // the box stays, now static: no body on either side
  }
  if (c.how == Leave::DestroyObject) world.stepFrame(0.001);  // destruction happens at the end of the frame
  EXPECT_EQ(zoneLog->joined(), c.atOnce ? "Exit:Visitor" : "");
  steps(3);
  EXPECT_EQ(zoneLog->joined(), "Exit:Visitor");
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerLeave,
                         ::testing::Values(LeaveCase{"MoveOut", Leave::MoveOut, false},
                                           LeaveCase{"DisableCollider", Leave::DisableCollider, true},
                                           LeaveCase{"DeactivateObject", Leave::DeactivateObject, true},
                                           LeaveCase{"DestroyObject", Leave::DestroyObject, true},
                                           LeaveCase{"DisableBody", Leave::DisableBody, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ExitReachesTheOtherSideWhenATriggerIsDisabled) {
  GameObject* zone = object("Zone", Vec3(0));
  auto* volume = box(zone, Vec3(2), true);
  GameObject* visitor = object("Visitor", Vec3(0));
  box(visitor, Vec3(0.5f));
  body(visitor, true);
  TriggerLog* visitorLog = log(visitor);
  steps(1);
  volume->setEnabled(false);
  EXPECT_EQ(visitorLog->joined(), "Enter:Zone Exit:Zone");
  volume->setEnabled(true);
  steps(1);
  EXPECT_EQ(visitorLog->joined(), "Enter:Zone Exit:Zone Enter:Zone");
}

TEST_F(PhysicsTest, HandlersMayChangeTheWorldWhileEventsAreSent) {
  GameObject* zone = object("Zone", Vec3(0));
  box(zone, Vec3(4), true);
  TriggerLog* zoneLog = log(zone);
  GameObject* a = object("A", Vec3(-1, 0, 0));
  box(a, Vec3(0.5f));
  body(a, true);
  GameObject* b = object("B", Vec3(1, 0, 0));
  auto* bCollider = box(b, Vec3(0.5f));
  body(b, true);
  GameObject* spawned = nullptr;
  zoneLog->then = [&](const std::string& kind, Collider& other) {
    if (kind != "Enter" || other.gameObject().name() != "A") return;
    bCollider->setEnabled(false);  // B entered this step too: it is never announced, so it never leaves
    world.Destroy(&other.gameObject());
    spawned = object("Spawned", Vec3(0));
    box(spawned, Vec3(0.5f));
    body(spawned, true);
  };
  steps(1);  // A is destroyed at the end of this frame: it leaves at once
  EXPECT_EQ(zoneLog->joined(), "Enter:A Exit:A");
  steps(1);  // the box spawned during the first step is found by the second
  EXPECT_EQ(zoneLog->joined(), "Enter:A Exit:A Enter:Spawned");
  zoneLog->then = nullptr;
  bCollider->setEnabled(true);
  steps(1);
  EXPECT_EQ(zoneLog->joined(), "Enter:A Exit:A Enter:Spawned Stay:Spawned Enter:B");
}

// Coins picked up one after another: each removal sends its exits at once, a handler removing another coin in
// the middle of them is served in full first, and once the first has been seen nothing more is allocated.
TEST_F(PhysicsTest, RemovedCollidersLeaveEveryZoneWithoutAllocating) {
  GameObject* near = object("Near", Vec3(0));
  box(near, Vec3(4), true);
  TriggerLog* nearLog = log(near);
  GameObject* far = object("Far", Vec3(0));
  box(far, Vec3(4), true);
  TriggerLog* farLog = log(far);
  std::vector<BoxCollider*> coins;
  for (int i = 0; i < 6; ++i) {
    GameObject* coin = object("Coin" + std::to_string(i), Vec3(0.3f * i - 0.8f, 0, 0));
    coins.push_back(box(coin, Vec3(0.2f)));
    body(coin, true, false);
  }
  steps(1);
  for (TriggerLog* l : {nearLog, farLog}) {
    l->events.clear();
    l->events.reserve(32);  // short names: the log itself allocates nothing more
  }
  nearLog->then = [&](const std::string& kind, Collider& other) {
    if (kind == "Exit" && &other == coins[1]) coins[2]->setEnabled(false);
  };
  coins[0]->setEnabled(false);
  const size_t before = AllocationCount();
  coins[1]->setEnabled(false);
  for (int i = 3; i < 6; ++i) coins[i]->setEnabled(false);
  EXPECT_EQ(AllocationCount() - before, 0u);
  EXPECT_EQ(nearLog->joined(), "Exit:Coin0 Exit:Coin1 Exit:Coin2 Exit:Coin3 Exit:Coin4 Exit:Coin5");
  EXPECT_EQ(farLog->joined(), "Exit:Coin0 Exit:Coin2 Exit:Coin1 Exit:Coin3 Exit:Coin4 Exit:Coin5");
  EXPECT_EQ(physics().stats().triggerPairs, 0);
}

TEST_F(PhysicsTest, TriggerToggledAtRunTimeStartsReporting) {
  GameObject* zone = object("Zone", Vec3(0));
  auto* volume = box(zone, Vec3(2));
  TriggerLog* zoneLog = log(zone);
  GameObject* visitor = object("Visitor", Vec3(0));
  box(visitor, Vec3(0.5f));
  body(visitor, true);
  steps(1);
  EXPECT_EQ(zoneLog->joined(), "");
  volume->isTrigger = true;  // picked up by the next step
  steps(1);
  EXPECT_EQ(zoneLog->joined(), "Enter:Visitor");
}

}  // namespace
}  // namespace lb::test
