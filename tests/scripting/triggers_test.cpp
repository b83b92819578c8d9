// Trigger components: entering, leaving, the action button, arrivals and deaths set off their command lists.

#include "script_fixture.hpp"

#include "platform/render/camera.hpp"
#include "scripting/move_towards.hpp"
#include "scripting/on_action.hpp"
#include "scripting/on_arrive.hpp"
#include "scripting/on_death.hpp"
#include "scripting/on_enter.hpp"
#include "scripting/on_leave.hpp"

namespace lb::test {
namespace {

/// Disables the other object (the one that set the trigger off).
CommandDesc disableOther() { return command(Command::Disable, target(Target::Other)); }
// Acts on one fixed object, whatever set the trigger off, so a test can tell from that object
// alone whether the list ran.
CommandDesc disable(GameObject* o) { return command(Command::Disable, target(Target::Specific, o)); }

// Gives each test a fresh scene with an active Door. Most lists switch the door off or on, so its
// activeSelf() shows whether the commands ran.
struct Zone : ::testing::Test {
  ScriptScene s;
  GameObject* door = s.object("Door");
  /// A trigger volume 2 units wide at x = 5 with a trigger component of type T.
  template <class T>
  T* zone(std::vector<CommandDesc> commands, std::vector<ConditionDesc> conditions = {}) {
    GameObject* o = s.world.BeginObject("Zone");
    // With a size of 2 the box reaches from 4 to 6 on x, so a mover at x = 0 starts well outside
    // it.
    o->transform().setPosition(Vec3(5, 1, 0));
    auto* box = o->AddComponent<BoxCollider>();
    box->size = Vec3(2);
    box->isTrigger = true;
    T* t = o->AddComponent<T>();
    t->Commands = std::move(commands);
    t->Conditions = std::move(conditions);
    // Construction is finished only after the box, commands and conditions are in place, so the
    // trigger never goes live half set up.
    s.world.FinishConstruction(o);
    return t;
  }
  /// A kinematic body at x = 0 with a box on a child object ("Hand").
  GameObject* mover() {
    GameObject* o = s.world.BeginObject("Crate");
    o->transform().setPosition(Vec3(0, 1, 0));
    o->AddComponent<Rigidbody>()->isKinematic = true;
    // The body and the collider sit on different objects on purpose: this lets a test tell which
    // of the two a trigger reports as the other object.
    GameObject* hand = s.world.BeginObject("Hand", o);
    hand->AddComponent<BoxCollider>()->size = Vec3(0.5f);
    s.world.FinishConstruction(o);
    return o;
  }
};

// Moves the crate into the zone and out again. The door goes off on entering and on again on
// leaving, while the hand's own state shows which object the leave list got as Other.
TEST_F(Zone, EnterAndLeaveRunWithTheColliderObjectAsOther) {
  auto* enter = zone<OnEnter>({disable(door)}, {[] {
    ConditionDesc c;
    c.Condition = Condition::HasTag;
    c.Tag = "Hand";
    return c;
  }()});
  // Added to the same object as OnEnter, so both components answer to the one trigger box.
  auto* leave = enter->gameObject().AddComponent<OnLeave>();
  leave->Commands = {command(Command::Enable, target(Target::Specific, door)), disableOther()};
  GameObject* crate = mover();
  GameObject* hand = &crate->transform().GetChild(0)->gameObject();
  // Only the child gets the tag. The HasTag condition therefore holds only if the enter event
  // hands over the collider's object, since the crate is never tagged here.
  hand->setTag("Hand");

  // The hand is 0.5 wide, so it now covers 4.75 to 5.25, fully inside the zone's 4 to 6. The frame
  // that follows lets the overlap be noticed.
  crate->transform().setPosition(Vec3(5, 1, 0));
  s.frame();
  EXPECT_FALSE(door->activeSelf()) << "entered by the child collider, whose object carries the tag";
  crate->transform().setPosition(Vec3(0, 1, 0));
  s.frame();
  EXPECT_TRUE(door->activeSelf());
  EXPECT_FALSE(hand->activeSelf()) << "the other object is the collider's own object, not the body's";
  EXPECT_TRUE(crate->activeSelf());
}

// Being inside the zone only offers the action, and only while the conditions hold; the commands
// wait for Execute. The test goes through no key, key, button and leaving in that order.
TEST_F(Zone, ActionZoneRunsOnTheButtonOnlyWhileItsConditionsHold) {
  s.floor();
  ConditionDesc hasKey;
  hasKey.Condition = Condition::HasInventory;
  // The inventory looked at is that of the character in the zone, not one on the zone's own
  // object.
  hasKey.Target = target(Target::Other);
  hasKey.Item = {"Key", 1};
  auto* action = zone<OnAction>({disable(door)}, {hasKey});
  // The hero starts at x = 5, inside the zone, so no move is needed to enter it.
  CharacterMotor* hero = s.character("Hero", Vec3(5, 0, 0));
  auto* inventory = hero->gameObject().AddComponent<CharacterInventory>();
  s.frame(2);
  EXPECT_TRUE(door->activeSelf()) << "entering runs nothing";
  EXPECT_EQ(hero->Action(), nullptr) << "no key yet";

  inventory->Add({"Key", 1});
  // No frame runs between adding the key and this check, so the offered action has to follow the
  // inventory at once and not wait for a new enter event.
  ASSERT_EQ(hero->Action(), action);
  // The action button reaches the zone by its registered operation.
  const MethodInfo* execute = hero->Action<Component>()->componentType().findMethod("Execute");
  ASSERT_NE(execute, nullptr);
  // The hero's object is passed as the argument and becomes Other, which the hasKey condition
  // needs to find the key.
  execute->call(*action, MessageArg(&hero->gameObject()));
  EXPECT_FALSE(door->activeSelf());

  // The hero still holds the key here, so the action can only disappear because x = -5 lies
  // outside the zone.
  hero->transform().setPosition(Vec3(-5, 0, 0));
  s.frame(2);
  EXPECT_EQ(hero->Action(), nullptr) << "left the zone";
}

// On arrival the object reached is passed as Other, so disableOther() switches off the flag and
// not the ball.
TEST_F(Zone, ArrivalRunsWithTheObjectReached) {
  GameObject* cam = s.object("Main Camera");
  cam->setTag("MainCamera");
  cam->AddComponent<Camera>();
  GameObject* flag = s.object("Flag", nullptr, Vec3(1, 0, 0));
  GameObject* ball = s.object("Ball");
  auto* moveTowards = ball->AddComponent<class MoveTowards>();
  moveTowards->Speed = 2;
  moveTowards->SetTargetSpeed(2);
  moveTowards->Target = flag;
  ball->AddComponent<OnArrive>()->Commands = {disableOther()};
  // The two checks bracket the arrival: the flag must still be on after 24 frames and off after
  // 26, so the list runs in frame 25 or 26.
  s.frame(24);
  EXPECT_TRUE(flag->activeSelf());
  s.frame(2);
  EXPECT_FALSE(flag->activeSelf());
}

// An arrival command gives the same mover a new destination while its first arrival is being
// handled, so the new target must not be wiped out when that handling ends.
TEST_F(Zone, AnArrivalListCanSendTheMoverOn) {
  GameObject* cam = s.object("Main Camera");
  cam->setTag("MainCamera");
  cam->AddComponent<Camera>();
  GameObject* first = s.object("First", nullptr, Vec3(0.5f, 0, 0));
  GameObject* second = s.object("Second", nullptr, Vec3(0.5f, 1, 0));
  GameObject* ball = s.object("Ball");
  auto* mover = ball->AddComponent<class MoveTowards>();
  mover->Speed = 2;
  mover->SetTargetSpeed(2);
  mover->Target = first;
  CommandDesc next = command(Command::MoveTo, target(Target::Self));
  // Target holds the destination of the move: the ball has to end up at Second.
  next.Target = target(Target::Specific, second);
  next.Float = 2;
  auto* arrive = ball->AddComponent<OnArrive>();
  arrive->Commands = {next};
  // Limits the list to the arrival at First. Without it, reaching Second would run the list again
  // and order the same move once more.
  arrive->Conditions = {[&] {
    ConditionDesc c;
    c.Condition = Condition::IsObject;
    c.Target = target(Target::Specific, first);
    return c;
  }()};
  // Long enough for both legs, 0.5 units along x and then 1 unit up.
  s.frame(40);
  EXPECT_EQ(ball->transform().position(), second->transform().position());
  // The last arrival leaves the mover without a target, so it has nothing left to follow.
  EXPECT_EQ(mover->Target.get(), nullptr);
}

TEST_F(Zone, DeathRunsWithoutAnOtherObject) {
  ConditionDesc nobody;
  nobody.Condition = Condition::IsObject;  // holds: no other object, and `Object` is none
  // The second command aims at Other, which a death does not supply, so the list has to cope with
  // a command that has no object to act on.
  auto* onDeath = s.trigger<OnDeath>("Victim", {disable(door), command(Command::Enable, target(Target::Other))}, {nobody});
  onDeath->gameObject().SendMessage("Die");
  EXPECT_FALSE(door->activeSelf());
}

// Calls Execute twice and counts the pings, which shows that a trigger is not used up by its first
// run. One call passes no other object and one passes the door; both must count.
TEST_F(Zone, EveryPassingEventRunsTheListAgain) {
  GameObject* lamp = s.object("Lamp");
  lamp->AddComponent<MessageProbe>();
  CommandDesc ping = command(Command::Custom, target(Target::Specific, lamp));
  ping.Name = "Ping";
  auto* t = s.trigger<OnEnter>("Trigger", {ping});
  t->AnyCondition = true;  // and no conditions: runs every time
  t->Execute(nullptr);
  t->Execute(door);
  EXPECT_EQ(lamp->GetComponent<MessageProbe>()->pings, 2);
}

// The list's first command sends Die to its own object, which starts the same list again before
// the first run has ended. The nesting has to be cut off with an error rather than run until the
// stack is exhausted.
TEST_F(Zone, ATriggerThatSetsItselfOffIsStoppedWithAnError) {
  CommandDesc dieAgain = command(Command::Custom, target(Target::Self));
  dieAgain.Name = "Die";
  // The door command comes after dieAgain, so it is reached only once the nested runs have
  // returned. That makes the door proof that the outer lists carried on.
  auto* onDeath = s.trigger<OnDeath>("Loop", {dieAgain, disable(door)});
  LogCapture log;
  onDeath->gameObject().SendMessage("Die");
  // Just the refused run reports; the outer runs add no errors as they return.
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("\"Loop\": OnDeath not run"));
  EXPECT_FALSE(door->activeSelf()) << "the lists already running finish";
}

}  // namespace
}  // namespace lb::test
