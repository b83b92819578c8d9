#include "controllers/player_controller.hpp"

#include "characters/character.hpp"
#include "motor/character_motor.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"

namespace lb {

namespace {
constexpr float kStickThreshold = 0.05f;  // stick components beyond this count as pointing

struct Keys {
  KeyCode up, down, left, right, jump, attack;
};
const Keys& keys() {
  static const Keys k{Input::KeyFromName("Up"),   Input::KeyFromName("Down"),  Input::KeyFromName("Left"),
                      Input::KeyFromName("Right"), Input::KeyFromName("Space"), Input::KeyFromName("1")};
  return k;
}
}  // namespace

LB_REGISTER_COMPONENT(PlayerController) {
  type.field("ActionUI", &PlayerController::ActionUI);
  type.state("HasMovement", &PlayerController::HasMovement);
  type.state("Movement", &PlayerController::Movement);
}

bool ExecuteAction(Component& action, GameObject& character) {
  // Action zones live in the scripting layer above the motor; their operation is reached by name.
  const MethodInfo* execute = action.componentType().findMethod("Execute");
  if (!execute) return false;
  execute->call(action, MessageArg(&character));
  return true;
}

void PlayerController::Update() {
  Characters::MainPlayer = Characters::Get(&gameObject());
  CharacterMotor* motor = GetComponent<CharacterMotor>();
  if (!motor) return;

  Component* action = motor->Action<Component>();
  if (GameObject* button = ActionUI.get()) button->SetActive(action != nullptr);

  // A fallen hero takes no other input and keeps asking to get up; the motor honours it only while alive.
  if (motor->IsFalling()) {
    motor->StandUp();
    return;
  }

  applyKeys(*motor);

  // Gamepad north and the E key run the usable action zone, as the on-screen action button does (the pad's
  // other buttons and the stick arrive through the keys the input layer presses for them).
  static const KeyCode kActionKey = Input::KeyFromName("E");
  Input& input = world().service<Input>();
  if (action && (input.GetGamepadButtonDown(GamepadButton::North) || input.GetKeyDown(kActionKey)))
    ExecuteAction(*action, gameObject());
}

void PlayerController::applyKeys(CharacterMotor& motor) {
  const Input& input = world().service<Input>();
  const Keys& k = keys();

  // The facing is left to the motor on steep ground and on ropes.
  auto mayFace = [&motor] { return !motor.IsHangingOnRope() && (motor.IsOnWalkableSurface() || !motor.IsGrounded()); };

  if (input.GetKeyDown(k.attack) && !motor.IsHangingOnEdge()) motor.InputAttack();
  if (input.GetKey(k.up) || (HasMovement && Movement.y > kStickThreshold)) motor.InputClimb(1);
  if (input.GetKey(k.down) || (HasMovement && Movement.y < -kStickThreshold)) motor.InputClimb(-1);
  if (input.GetKey(k.left) || (HasMovement && Movement.x < -kStickThreshold)) {
    motor.InputMovement(-1);
    if (mayFace()) motor.Direction = CharacterDirection::Left;
  }
  if (input.GetKey(k.right) || (HasMovement && Movement.x > kStickThreshold)) {
    motor.InputMovement(1);
    if (mayFace()) motor.Direction = CharacterDirection::Right;
  }
  if (input.GetKeyDown(k.jump)) motor.InputJump();
}

}  // namespace lb
