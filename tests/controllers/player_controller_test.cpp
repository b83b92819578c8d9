// The player's keyboard and stick: the overwrite order, facing, the fallen hero, the registry record and the
// action button.

#include "controls_fixture.hpp"

#include "characters/character.hpp"
#include "controllers/touch_action.hpp"
#include "controllers/touch_attack.hpp"
#include "controllers/touch_jump.hpp"

namespace lb::test {
namespace {

// A snapshot of what the controller asked of the motor in one frame. Both commandsOf and the case
// table fill it by position, so a reordered member must be reordered in both: swapping the two
// floats would still compile.
struct Commands {
  float movement;
  float climb;
  CharacterDirection direction;
  bool jump;
  bool attack;
};

// The inputs are private to the motor and are looked up by field name, so renaming one there needs
// the same change in these strings. Only Direction is public.
Commands commandsOf(CharacterMotor& m) {
  return {stateOf<float>(m, "_movementInput"), stateOf<float>(m, "_climbInput"), m.Direction,
          stateOf<bool>(m, "_jumpInput"), stateOf<bool>(m, "_wantsToAttack")};
}

// Each case runs one frame in a scene of its own, so no key, stick or facing carries over from the
// case before.
TEST(PlayerController, LaterInputsOverwriteEarlierOnes) {
  using D = CharacterDirection;
  struct Case {
    const char* name;
    const char* keys;  // held from frame 0
    bool stick;
    Vec2 stickDirection;
    bool walkable, grounded;
    Commands expected;
  };
  // The rows are mostly pairs that differ in one condition. Left on ground that is not walkable
  // gives movement -1 but leaves the facing Right; the same key with grounded also false turns the
  // hero Left.
  const Case cases[] = {
      {"nothing", "", false, {}, true, true, {0, 0, D::Right, false, false}},
      {"left", "Left", false, {}, true, true, {-1, 0, D::Left, false, false}},
      {"both sideways: runs and faces right", "Left Right", false, {}, true, true, {1, 0, D::Right, false, false}},
      {"both vertical: climbs down", "Up Down", false, {}, true, true, {0, -1, D::Right, false, false}},
      {"left on steep ground keeps the facing", "Left", false, {}, false, true, {-1, 0, D::Right, false, false}},
      {"left in the air turns", "Left", false, {}, false, false, {-1, 0, D::Left, false, false}},
      {"stick up only climbs", "", true, {0, 1}, true, true, {0, 1, D::Right, false, false}},
      {"stick left, right key wins", "Right", true, {-1, 0}, true, true, {1, 0, D::Right, false, false}},
      {"stick down-left", "", true, {-1, -1}, true, true, {-1, -1, D::Left, false, false}},
      {"stick pointing is needed", "", false, {-1, 1}, true, true, {0, 0, D::Right, false, false}},
      {"space jumps, 1 attacks", "Space 1", false, {}, true, true, {0, 0, D::Right, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlsScene s;
    CharacterMotor* motor = s.hero();
    // stateOf yields a reference, so the ground flags can be set by hand. The motor is disabled in
    // this scene and the values stay as written while the controller reads them.
    stateOf<bool>(*motor, "_isOnWalkableSurface") = c.walkable;
    stateOf<bool>(*motor, "_isGrounded") = c.grounded;
    auto* controller = motor->GetComponent<PlayerController>();
    // HasMovement decides whether Movement counts at all: one row passes (-1, 1) with the flag off
    // and expects no command.
    controller->HasMovement = c.stick;
    controller->Movement = c.stickDirection;
    std::string script;
    std::string keys = c.keys;
    // Turns the space-separated keys into one script line each. For "Left Right" the first pass
    // finds the space at 4 and takes "Left", the second starts at 5, finds none and ends at 10,
    // and the next start of 11 stops the loop. An empty string gives an empty script.
    for (size_t at = 0; at < keys.size();) {
      size_t end = keys.find(' ', at);
      if (end == std::string::npos) end = keys.size();
      script += "0 key down " + keys.substr(at, end - at) + "\n";
      at = end + 1;
    }
    s.play(script);
    s.frame();
    Commands got = commandsOf(*motor);
    // Exact comparison of floats works here because the expected inputs are whole: -1, 0 or 1.
    EXPECT_EQ(got.movement, c.expected.movement);
    EXPECT_EQ(got.climb, c.expected.climb);
    EXPECT_EQ(got.direction, c.expected.direction);
    EXPECT_EQ(got.jump, c.expected.jump);
    EXPECT_EQ(got.attack, c.expected.attack);
  }
}

TEST(PlayerController, JumpAndAttackKeysActOnTheFrameTheyGoDown) {
  ControlsScene s;
  CharacterMotor* motor = s.hero();
  s.play("0 key down Space\n0 key down 1\n");
  s.frame();
  EXPECT_TRUE(stateOf<bool>(*motor, "_jumpInput"));
  // The disabled motor does not use up its inputs, so they are cleared by hand. If either is true
  // after the next frame, the controller has set it again from a key that is merely held.
  stateOf<bool>(*motor, "_jumpInput") = false;
  stateOf<bool>(*motor, "_wantsToAttack") = false;
  s.frame();  // both keys still held
  EXPECT_FALSE(stateOf<bool>(*motor, "_jumpInput"));
  EXPECT_FALSE(stateOf<bool>(*motor, "_wantsToAttack"));
}

// Stick and keys ask for everything at once, so each zero or false below shows a command being
// held back and not one that was never given. Standing up is the single request that depends on
// IsAlive.
TEST(PlayerController, AFallenHeroOnlyAsksToStandUpWhileAlive) {
  for (bool alive : {true, false}) {
    SCOPED_TRACE(alive ? "alive" : "dead");
    ControlsScene s;
    CharacterMotor* motor = s.hero();
    motor->IsAlive = alive;
    stateOf<bool>(*motor, "_isFalling") = true;
    motor->GetComponent<PlayerController>()->HasMovement = true;
    motor->GetComponent<PlayerController>()->Movement = Vec2(1, 1);
    s.play("0 key down Left\n0 key down Space\n0 key down 1\n");
    s.frame();
    Commands got = commandsOf(*motor);
    EXPECT_EQ(got.movement, 0);
    EXPECT_EQ(got.climb, 0);
    EXPECT_FALSE(got.jump);
    EXPECT_FALSE(got.attack);
    EXPECT_EQ(stateOf<bool>(*motor, "_wantsToStandUp"), alive);
  }
}

TEST(PlayerController, KeepsTheMainPlayerRecordOfItsObject) {
  ControlsScene s;
  CharacterMotor* motor = s.hero();
  // The record is static and outlasts a scene. Emptying it after the hero is built means the
  // values checked below must have been written during the frame.
  Characters::MainPlayer = Character{};
  s.frame();
  EXPECT_EQ(Characters::MainPlayer.Object.get(), &motor->gameObject());
  EXPECT_EQ(Characters::MainPlayer.Motor.get(), motor);
}

// An action zone stand-in: conditions always hold, "Execute" records its target.
class ActionProbe : public Component {
  LB_COMPONENT(ActionProbe)
 public:
  void Execute(GameObject* target) { targets.push_back(target); }
  std::vector<GameObject*> targets;
};
// Registration makes Execute reachable by its name. The tests never call it directly, so each
// recorded target came through the controller, the motor or a touch button.
LB_REGISTER_COMPONENT(ActionProbe) { type.method<&ActionProbe::Execute>("Execute"); }

// The disc is created active, so the first check already needs the controller to hide it. The
// later steps show that entering a zone reveals the button and leaving it hides the button again.
TEST(PlayerController, ShowsTheActionButtonExactlyWhileAnActionIsUsable) {
  ControlsScene s;
  CharacterMotor* motor = s.hero();
  GameObject* button = s.disc("ActionButton", Vec2(1100, 300), 110);
  motor->GetComponent<PlayerController>()->ActionUI = button;
  auto* zone = s.world.CreateObject("Door")->AddComponent<ActionProbe>();
  s.frame();
  EXPECT_FALSE(button->activeSelf());
  motor->EnterAction(*zone);
  s.frame();
  EXPECT_TRUE(button->activeSelf());
  motor->LeaveAction(*zone);
  s.frame();
  EXPECT_FALSE(button->activeSelf());
}

TEST(PlayerController, TheEKeyRunsTheUsableActionZoneOnce) {
  ControlsScene s;
  CharacterMotor* motor = s.hero();
  auto* zone = s.world.CreateObject("Door")->AddComponent<ActionProbe>();
  // E is released in frame 1 so that going down in frame 3 counts as a new press.
  s.play("0 key down E\n1 key up E\n");
  s.frame();
  EXPECT_TRUE(zone->targets.empty()) << "no usable action zone";
  s.frame();
  motor->EnterAction(*zone);
  s.frame();  // the zone is usable from this frame's late step on
  s.play("3 key down E\n6 key up E\n");
  // Covers frames 3 to 6: E goes down in the first and is let go in the last, so a run on each
  // held frame would record several targets.
  for (int i = 0; i < 4; ++i) s.frame();
  ASSERT_EQ(zone->targets.size(), 1u) << "held for several frames, run once";
  EXPECT_EQ(zone->targets[0], &motor->gameObject());
}

TEST(TouchButtons, ForwardOnePressToTheirMotor) {
  ControlsScene s;
  CharacterMotor* motor = s.hero();
  auto* zone = s.world.CreateObject("Door")->AddComponent<ActionProbe>();
  auto* jump = s.disc("Jump", Vec2(1100, 150), 150)->AddComponent<TouchJump>();
  auto* attack = s.disc("Attack", Vec2(900, 120), 120)->AddComponent<TouchAttack>();
  auto* action = s.disc("Action", Vec2(1100, 340), 110)->AddComponent<TouchAction>();
  // This button is left out of the Motor assignment below, which is what the first press relies
  // on.
  s.disc("Unbound", Vec2(700, 120), 100)->AddComponent<TouchJump>();
  jump->Motor = attack->Motor = action->Motor = motor;

  s.play("0 ui press Unbound\n0 ui press Action\n");
  s.frame();
  EXPECT_FALSE(stateOf<bool>(*motor, "_jumpInput")) << "a button without a motor ignores presses";
  EXPECT_TRUE(zone->targets.empty()) << "no usable action zone";

  // The zone is entered between frames, and the press in the very next frame is already expected
  // to run it. The earlier Action press, made with no zone, must not be remembered, or there would
  // be two targets.
  motor->EnterAction(*zone);
  s.play("1 ui press Jump\n1 ui press Attack\n1 ui press Action\n");
  s.frame();
  EXPECT_TRUE(stateOf<bool>(*motor, "_jumpInput"));
  EXPECT_TRUE(stateOf<bool>(*motor, "_wantsToAttack"));
  ASSERT_EQ(zone->targets.size(), 1u);
  EXPECT_EQ(zone->targets[0], &motor->gameObject());
}

}  // namespace
}  // namespace lb::test
