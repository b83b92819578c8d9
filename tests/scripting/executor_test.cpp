// The executor: a table of command → effect, then the lists that clone, wait and outlive their trigger.

#include "script_fixture.hpp"

#include "camera/platformer_camera.hpp"
#include "controllers/ai_controller.hpp"
#include "characters/character_health.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/screen.hpp"
#include "platform/ui/rect_transform.hpp"
#include "scripting/executor.hpp"
#include "scripting/move_towards.hpp"
#include "scripting/move_towards_ui.hpp"
#include "scripting/on_enter.hpp"
#include "scripting/scale.hpp"

#include <functional>

namespace lb::test {
namespace {

/// Everything the commands act on: a door, a pad to re-parent to, an animated prop, a hero with health and an
/// inventory, and the main camera with the follow camera.
struct Yard : ScriptScene {
  // These initialisers run before the constructor body, so the body can already use `prop`. The
  // door's position and the pad's x of 10 are what the SetParent cases check against.
  GameObject* door = object("Door", nullptr, Vec3(1, 2, 3));
  GameObject* pad = object("Pad", nullptr, Vec3(10, 0, 0));
  GameObject* prop = object("Prop");
  CharacterMotor* hero = nullptr;
  PlatformerCamera* follow = nullptr;
  Yard() {
    Screen::setSize(1280, 720);
    // The Animator cases depend on this controller having the parameters IsPushing, Walk, Turn and
    // Attack, and the states "Attack" and "Get Hit" on layer 1.
    prop->AddComponent<Animator>()->controller.path = "animation/controllers/test_character.json";
    // Two coins and 50 health are the starting values of the cases below: removing one coin leaves
    // 1, healing by 10 gives 60, and a Health command aimed at the door must leave 50.
    hero = character("Hero", Vec3(0, 0, 5), [](GameObject& o, CharacterMotor&) {
      o.AddComponent<CharacterInventory>()->Add({"Coin", 2});
      o.AddComponent<CharacterHealth>()->Health = 50;
    });
    // The tag and both components are added between BeginObject and FinishConstruction, so the
    // camera is complete when its construction ends.
    GameObject* cam = world.BeginObject("Main Camera");
    cam->setTag("MainCamera");
    cam->AddComponent<Camera>();
    follow = cam->AddComponent<PlatformerCamera>();
    world.FinishConstruction(cam);
  }
  GameObject& heroObject() { return hero->gameObject(); }
  Animator& animator() { return *prop->GetComponent<Animator>(); }
};

// Builds a command that acts on exactly this object; further settings are added through `with`.
CommandDesc on(Command kind, GameObject* o) { return command(kind, target(Target::Specific, o)); }
// Takes the descriptor by value and hands the copy to `set`, so a command can be filled in inside
// one expression. `set` runs before this returns, which is why the callers' lambdas may capture
// locals by reference.
template <class F>
CommandDesc with(CommandDesc c, F&& set) {
  set(c);
  return c;
}

// Each case builds a command for a fresh Yard, runs it as a list of one, lets a frame pass and
// then tests the effect. The `command` function may also prepare the scene, since it is called
// before the list starts.
TEST(Executor, EachCommandHasItsEffect) {
  struct Case {
    const char* what;
    std::function<CommandDesc(Yard&)> command;
    std::function<bool(Yard&)> effect;
  } cases[] = {
      {"Destroy at the end of the frame", [](Yard& y) { return on(Command::Destroy, y.door); },
       [](Yard& y) { return y.world.Find("Door") == nullptr; }},
      {"Destroy later", [](Yard& y) { return with(on(Command::Destroy, y.door), [](auto& c) { c.Float = 1; }); },
       [](Yard& y) { return y.world.Find("Door") != nullptr; }},
      {"Disable", [](Yard& y) { return on(Command::Disable, y.door); }, [](Yard& y) { return !y.door->activeSelf(); }},
      {"Custom sends its message", [](Yard& y) {
         // The probe has to be there before the list runs, because a Custom message without a
         // receiver is logged as an error.
         y.door->AddComponent<MessageProbe>();
         return with(on(Command::Custom, y.door), [](auto& c) { c.Name = "Ping"; });
       },
       [](Yard& y) { return y.door->GetComponent<MessageProbe>()->pings == 1; }},
      {"AnimatorBool", [](Yard& y) { return with(on(Command::AnimatorBool, y.prop), [](auto& c) { c.Name = "IsPushing"; c.Bool = true; }); },
       [](Yard& y) { return y.animator().GetBool("IsPushing"); }},
      {"AnimatorFloat", [](Yard& y) { return with(on(Command::AnimatorFloat, y.prop), [](auto& c) { c.Name = "Walk"; c.Float = 0.5f; }); },
       [](Yard& y) { return y.animator().GetFloat("Walk") == 0.5f; }},
      {"AnimatorInteger sets a float", [](Yard& y) { return with(on(Command::AnimatorInteger, y.prop), [](auto& c) { c.Name = "Turn"; c.IntegerOrLayer = 3; }); },
       [](Yard& y) { return y.animator().GetFloat("Turn") == 3.0f; }},
      {"AnimatorTrigger", [](Yard& y) { return with(on(Command::AnimatorTrigger, y.prop), [](auto& c) { c.Name = "Attack"; }); },
       [](Yard& y) { return y.animator().GetCurrentAnimatorStateInfo(1).IsName("Attack"); }},
      {"AnimatorState", [](Yard& y) { return with(on(Command::AnimatorState, y.prop), [](auto& c) { c.Name = "Get Hit"; c.IntegerOrLayer = 1; }); },
       [](Yard& y) { return y.animator().GetCurrentAnimatorStateInfo(1).IsName("Get Hit"); }},
      {"AnimatorStop", [](Yard& y) { return on(Command::AnimatorStop, y.prop); }, [](Yard& y) { return !y.animator().isPlaying(); }},
      {"AddInventory", [](Yard& y) { return with(on(Command::AddInventory, &y.heroObject()), [](auto& c) { c.Item = {"Key", 1}; }); },
       [](Yard& y) { return y.heroObject().GetComponent<CharacterInventory>()->Count("Key") == 1; }},
      {"RemoveInventory", [](Yard& y) { return with(on(Command::RemoveInventory, &y.heroObject()), [](auto& c) { c.Item = {"Coin", 1}; }); },
       [](Yard& y) { return y.heroObject().GetComponent<CharacterInventory>()->Count("Coin") == 1; }},
      {"Health heals by Float", [](Yard& y) { return with(on(Command::Health, &y.heroObject()), [](auto& c) { c.Float = 10; }); },
       [](Yard& y) { return y.heroObject().GetComponent<CharacterHealth>()->Health == 60; }},
      {"SpeedUp", [](Yard& y) { return with(on(Command::SpeedUp, &y.heroObject()), [](auto& c) { c.Float = 2; c.Duration = 3; }); },
       [](Yard& y) { return stateOf<float>(*y.hero, "_speedUp") == 2 && stateOf<float>(*y.hero, "_speedTimer") > 2.9f; }},
      {"Scale adds an enabled Scale", [](Yard& y) { return with(on(Command::Scale, y.door), [](auto& c) { c.Vector = Vec3(2); c.Float = 4; }); },
       [](Yard& y) { auto* s = y.door->GetComponent<Scale>(); return s && s->enabled() && s->Target == Vec3(2) && s->Speed == 4; }},
      {"SetParent keeps the world position", [](Yard& y) {
         // The pad stands at x 10, so a door that stays at world x 1 ends with a local x of -9.
         // Keeping the local position instead would move it to x 11.
         return with(on(Command::SetParent, y.door), [&](auto& c) { c.Target = target(Target::Specific, y.pad); });
       },
       [](Yard& y) { return y.door->transform().parent() == &y.pad->transform() && y.door->transform().position() == Vec3(1, 2, 3); }},
      {"SetParent without a target goes to the root", [](Yard& y) {
         // The door starts as the pad's child, otherwise a null parent afterwards would prove
         // nothing. Its world position has to survive both changes of parent.
         y.door->transform().SetParent(&y.pad->transform());
         return on(Command::SetParent, y.door);
       },
       [](Yard& y) { return y.door->transform().parent() == nullptr && y.door->transform().position() == Vec3(1, 2, 3); }},
      {"MoveTo a world object adds a MoveTowards", [](Yard& y) {
         return with(on(Command::MoveTo, y.door), [&](auto& c) { c.Target = target(Target::Specific, y.pad); c.Float = 2; });
       },
       [](Yard& y) { auto* m = y.door->GetComponent<class MoveTowards>(); return m && m->Target.get() == y.pad && m->Speed == 2; }},
      {"MoveTo a UI element adds a MoveTowardsUI", [](Yard& y) {
         // The RectTransform is the only difference from the case above: it makes the pad a UI
         // element, and so decides which mover the door gets.
         y.pad->AddComponent<RectTransform>();
         return with(on(Command::MoveTo, y.door), [&](auto& c) { c.Target = target(Target::Specific, y.pad); c.Float = 2; });
       },
       [](Yard& y) { auto* m = y.door->GetComponent<MoveTowardsUI>(); return m && m->Target.get() == y.pad && m->Speed == 2; }},
      {"MoveTo without a target does nothing", [](Yard& y) { return on(Command::MoveTo, y.door); },
       [](Yard& y) { return y.door->GetComponent<class MoveTowards>() == nullptr; }},
      {"Zoom", [](Yard& y) { return with(command(Command::Zoom), [](auto& c) { c.ZoomTarget = 0.5f; c.ZoomSpeed = 3; }); },
       [](Yard& y) { return stateOf<float>(*y.follow, "_zoomTarget") == 0.5f && stateOf<float>(*y.follow, "_zoomSpeed") == 3; }},
      {"a command skips objects without its component", [](Yard& y) { return with(on(Command::Health, y.door), [](auto& c) { c.Float = 10; }); },
       [](Yard& y) { return y.heroObject().GetComponent<CharacterHealth>()->Health == 50; }},
  };
  for (const Case& c : cases) {
    // A new Yard for each case keeps one command's effect, such as a destroyed door, out of the
    // next.
    Yard y;
    y.run({c.command(y)});
    // Destroy without a delay takes effect only at the end of the frame. A frame is 0.02 s, so the
    // Destroy with a delay of 1 is still pending here and SpeedUp's timer of 3 is still above 2.9.
    y.frame();
    EXPECT_TRUE(c.effect(y)) << c.what;
  }
}

// Toggling swaps Home and Out and sends Loop to Home, so it never leads to Loop; only the Cycle
// command sets that here.
TEST(Executor, CycleCommandsSetAndToggleTheCycleTarget) {
  ScriptScene s;
  const CycleTarget from[] = {CycleTarget::Loop, CycleTarget::Home, CycleTarget::Out};
  // Matches `from` index by index: the platform that starts at Loop must end at Home, and so on.
  const CycleTarget toggled[] = {CycleTarget::Home, CycleTarget::Out, CycleTarget::Home};
  std::vector<Cycle*> cycles;
  for (CycleTarget t : from) {
    cycles.push_back(s.object("Platform")->AddComponent<Cycle>());
    cycles.back()->Target = t;
    // The commands below find the platforms by this tag, so one command reaches all three.
    cycles.back()->gameObject().setTag("Platform");
  }
  s.run({command(Command::CycleTargetToggle, target(Target::Tag, nullptr, "Platform"))});
  for (size_t i = 0; i < cycles.size(); ++i) EXPECT_EQ(cycles[i]->Target, toggled[i]) << i;
  // After the toggle the targets are Home, Out and Home. Setting Loop therefore changes every
  // platform, and none can pass by having been left alone.
  s.run({with(command(Command::Cycle, target(Target::Tag, nullptr, "Platform")), [](auto& c) { c.CycleTarget = CycleTarget::Loop; })});
  for (Cycle* c : cycles) EXPECT_EQ(c->Target, CycleTarget::Loop);
}

// Both lamps carry the tag but only the second has a probe, so one Custom command meets an object
// without a receiver and one with it.
TEST(Executor, CustomWithoutAReceiverIsReportedAndTheListGoesOn) {
  ScriptScene s;
  GameObject* a = s.object("Lamp");
  GameObject* b = s.object("Lamp");
  a->setTag("Lamp");
  b->setTag("Lamp");
  b->AddComponent<MessageProbe>();
  // Must exist before the list runs to catch what it logs.
  LogCapture log;
  s.run({with(command(Command::Custom, target(Target::Tag, nullptr, "Lamp")), [](auto& c) { c.Name = "Ping"; }),
         command(Command::Disable, target(Target::Tag, nullptr, "Lamp"))});
  // One error for the lamp without a probe. The other lamp still gets its ping, and the Disable
  // after it still reaches both.
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("Ping"));
  EXPECT_EQ(b->GetComponent<MessageProbe>()->pings, 1);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
}

TEST(Executor, AttackSetsEnemiesOnTheFirstTargetAndCalmDownCallsThemOff) {
  ScriptScene s;
  s.floor();
  CharacterMotor* enemy = s.character("Enemy", Vec3(0), [](GameObject& o, CharacterMotor&) { o.AddComponent<AIController>(); });
  GameObject* bystander = s.object("Bystander");
  GameObject* hero = s.object("Hero");
  auto* ai = enemy->GetComponent<AIController>();
  // The enemy is the object that acts; `t` says whom it is to attack.
  auto attack = [&](TargetDesc t) { return with(on(Command::Attack, &enemy->gameObject()), [&](auto& c) { c.Target = t; }); };
  // The hero is passed as the other object but the command names no target, so the enemy must not
  // fall back on him. The bystander has no AIController and must simply be skipped.
  s.run({attack(target(Target::None)), on(Command::Attack, bystander)}, hero);
  EXPECT_EQ(ai->State, AIState::Patrol) << "no target: nothing";
  // Target::Other stands for the object passed to `run`, here the hero.
  s.run({attack(target(Target::Other))}, hero);
  EXPECT_EQ(ai->State, AIState::Attack);
  EXPECT_EQ(ai->Target.get(), hero);
  // Calling off must clear the target as well as the state, or the enemy would go on holding the
  // hero.
  s.run({on(Command::CalmDown, &enemy->gameObject()), on(Command::CalmDown, bystander)});
  EXPECT_EQ(ai->State, AIState::Patrol);
  EXPECT_EQ(ai->Target.get(), nullptr);
}

TEST(Executor, CloneCopiesIntoPlayAndTheClonesBecomeTheActors) {
  ScriptScene s;
  // With the holder at x 5, the coin's world x of 6 is a local x of 1. A copy that took the world
  // position as its local one would land at x 11 and fail the distance check.
  GameObject* holder = s.object("Holder", nullptr, Vec3(5, 0, 0));
  GameObject* pattern = s.object("Coin", holder, Vec3(6, 1, 0));
  pattern->transform().setEulerAngles(Vec3(0, 90, 0));
  pattern->transform().setLocalScale(Vec3(2));
  // The pattern is off, so an Enable that reached it instead of the copy would show.
  pattern->SetActive(false);
  GameObject* other = s.object("Other");
  // `other` is passed along although a clone is made, because Actor must then mean the clone.
  s.run({on(Command::Clone, pattern), command(Command::Enable, target(Target::Actor))}, other);
  ASSERT_EQ(holder->transform().childCount(), 2u);
  // Child 0 is the pattern itself; the copy is added after it under the same parent.
  GameObject* copy = &holder->transform().GetChild(1)->gameObject();
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_FALSE(pattern->activeSelf());
  EXPECT_NEAR(Distance(copy->transform().position(), Vec3(6, 1, 0)), 0, 1e-5f);
  EXPECT_NEAR(copy->transform().eulerAngles().y, 90, 1e-3f);
  EXPECT_EQ(copy->transform().localScale(), Vec3(2));

  // Without a clone `Actor` is the other object; a clone of nothing leaves no actors.
  other->SetActive(false);
  s.run({command(Command::Enable, target(Target::Actor))}, other);
  EXPECT_TRUE(other->activeSelf());
  // Switched off again so that the next list shows whether Enable still falls back on `other`.
  other->SetActive(false);
  s.run({command(Command::Clone, target(Target::None)), command(Command::Enable, target(Target::Actor))}, other);
  EXPECT_FALSE(other->activeSelf());
}

// The first MoveTo adds the mover with speed 2. The second finds it there and writes 5 to
// `_targetSpeed`, leaving Speed alone. Both run in one list and are checked before any frame
// passes.
TEST(Executor, MoveToTwiceKeepsTheSpeedAndSetsTheTargetSpeed) {
  Yard y;
  auto moveTo = [&](float speed) {
    return with(on(Command::MoveTo, y.door), [&](auto& c) { c.Target = target(Target::Specific, y.pad); c.Float = speed; });
  };
  y.run({moveTo(2), moveTo(5)});
  // The word `class` makes the name refer to the type even where a function or variable of the
  // same name is visible.
  auto* mover = y.door->GetComponent<class MoveTowards>();
  EXPECT_EQ(mover->Speed, 2);
  EXPECT_EQ(stateOf<float>(*mover, "_targetSpeed"), 5);
}

TEST(Executor, WaitCountsGameTimeAndAHitPauseStopsIt) {
  ScriptScene s;
  CommandDesc wait = with(command(Command::Wait), [](auto& c) { c.Float = 2; });
  // `run` returns the trigger that ran the list, and Target::Self is that trigger's own object, so
  // its being switched off marks the end of the wait.
  Executable* t = s.run({wait, command(Command::Disable, target(Target::Self))});
  s.frame(50);  // one second
  s.world.setTimeScale(0);
  // These 100 frames would make up the whole wait of 2 s on their own if the pause did not stop
  // it.
  s.frame(100);  // frozen: no game time passes
  s.world.setTimeScale(1);
  // 50 and 49 frames make 1.98 s of game time, just short of the wait. The two frames after the
  // check bring it to 2.02 s, so the wait is pinned to within a frame or two.
  s.frame(49);
  EXPECT_TRUE(t->gameObject().activeSelf());
  s.frame(2);
  EXPECT_FALSE(t->gameObject().activeSelf());
}

// The wait of 0.5 s lasts 25 frames. The first list starts at frame 0 and pings again around frame
// 25; the second starts at frame 10 and would ping again around frame 35.
TEST(Executor, ListsOfOneTriggerOverlapAndEndWithTheirObject) {
  ScriptScene s;
  GameObject* lamp = s.object("Lamp");
  lamp->AddComponent<MessageProbe>();
  CommandDesc wait = with(command(Command::Wait), [](auto& c) { c.Float = 0.5f; });
  CommandDesc ping = with(on(Command::Custom, lamp), [](auto& c) { c.Name = "Ping"; });
  auto* t = s.trigger<OnEnter>("Trigger", {ping, wait, ping});
  t->Execute(nullptr);
  s.frame(10);
  t->Execute(nullptr);
  // One ping from the start of each list: the second run neither waits for the first nor replaces
  // it.
  EXPECT_EQ(lamp->GetComponent<MessageProbe>()->pings, 2);
  s.frame(20);  // the first list's wait is over, not the second's
  EXPECT_EQ(lamp->GetComponent<MessageProbe>()->pings, 3);
  // Switching the trigger's object off ends the list still waiting.
  t->gameObject().SetActive(false);
  // This goes on to frame 50, well past the second list's ping at about frame 35, so a count still
  // at 3 shows that the list ended and was not merely late.
  s.frame(20);
  EXPECT_EQ(lamp->GetComponent<MessageProbe>()->pings, 3);
}

TEST(Executor, SoundPlaysOnlyWithAClip) {
  ScriptScene s;
  AudioSystem::Settings quiet;
  // A sound still counts as a playing voice with this set, which is all the test looks at.
  quiet.silent = true;
  s.world.service<AudioSystem>().configure(quiet);
  CommandDesc sound = with(command(Command::Sound), [](auto& c) { c.Clip.path = "sounds/click.json"; c.Bool = true; });
  // The two commands differ only in the clip, so a count of 1 can come only from the first.
  s.run({sound, with(command(Command::Sound), [](auto& c) { c.Bool = true; })});
  s.frame();
  EXPECT_EQ(s.world.service<AudioSystem>().playingVoiceCount(), 1) << "a sound without a clip plays nothing";
}

TEST(Executor, TellsWhichDescriptorsACommandReads) {
  // Walks the enum by number, which relies on Custom being the last command and on the values
  // having no gaps. A command added after Custom would not be tested.
  for (int i = 0; i <= static_cast<int>(Command::Custom); ++i) {
    const auto c = static_cast<Command>(i);
    // Sound, Zoom and Wait act on no object, so the tests above build them without a target.
    EXPECT_EQ(Executor::HasObjects(c), c != Command::Sound && c != Command::Zoom && c != Command::Wait) << i;
    // Only these three read the command's second descriptor, `Target`: whom to attack, where to
    // move, or the new parent.
    EXPECT_EQ(Executor::HasTargets(c), c == Command::Attack || c == Command::MoveTo || c == Command::SetParent) << i;
  }
}

}  // namespace
}  // namespace lb::test
