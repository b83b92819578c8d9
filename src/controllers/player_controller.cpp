#include "controllers/player_controller.hpp"

#include "characters/character.hpp"
#include "motor/character_motor.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/services/player_settings.hpp"

namespace lb {

namespace {
constexpr float kStickThreshold = 0.05f;  // stick components beyond this count as pointing
constexpr float kTakeOffSeconds = 0.25f;  // the motor's jump timer: ground seen this soon after a jump is the take-off
}  // namespace

LB_REGISTER_COMPONENT(PlayerController) {
  type.single();
  type.field("ActionUI", &PlayerController::ActionUI);
  type.state("HasMovement", &PlayerController::HasMovement);
  type.state("Movement", &PlayerController::Movement);
  type.state("_bufferTimer", &PlayerController::_bufferTimer);
  type.state("_graceTimer", &PlayerController::_graceTimer);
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

  // The use binding (E, gamepad north) runs the usable action zone, as the on-screen action button does.
  if (action && world().service<Input>().GetActionDown(InputAction::Use)) ExecuteAction(*action, gameObject());
}

void PlayerController::applyKeys(CharacterMotor& motor) {
  const Input& input = world().service<Input>();

  // The facing is left to the motor on steep ground and on ropes.
  auto mayFace = [&motor] { return !motor.IsHangingOnRope() && (motor.IsOnWalkableSurface() || !motor.IsGrounded()); };

  if (input.GetActionDown(InputAction::Attack) && !motor.IsHangingOnEdge()) motor.InputAttack();
  if (input.GetAction(InputAction::Up) || (HasMovement && Movement.y > kStickThreshold)) motor.InputClimb(1);
  if (input.GetAction(InputAction::Down) || (HasMovement && Movement.y < -kStickThreshold)) motor.InputClimb(-1);
  if (input.GetAction(InputAction::Left) || (HasMovement && Movement.x < -kStickThreshold)) {
    motor.InputMovement(-1);
    if (mayFace()) motor.Direction = CharacterDirection::Left;
  }
  if (input.GetAction(InputAction::Right) || (HasMovement && Movement.x > kStickThreshold)) {
    motor.InputMovement(1);
    if (mayFace()) motor.Direction = CharacterDirection::Right;
  }
  applyJump(motor, input.GetActionDown(InputAction::Jump));
}

void PlayerController::applyJump(CharacterMotor& motor, bool pressed) {
  const PlayerSettings& settings = world().service<PlayerSettings>();
  bool buffer = settings.on(Setting::JumpBuffer), grace = settings.on(Setting::EdgeGrace);
  if (!buffer && !grace) {  // as designed: a press is a jump request, nothing more
    if (pressed) motor.InputJump();
    return;
  }
  float dt = world().time().deltaTime();
  bool sentLastFrame = _jumpSent;
  _jumpSent = false;
  _sinceJump += dt;
  // The motor spends its air jump on any jump off the ground's edge; a grace jump was meant as the ground jump.
  if (_graceFrames > 0 && motor.GiveBackAirJump()) _graceFrames = 0;
  else if (_graceFrames > 0) --_graceFrames;

  bool airborne = !motor.IsGrounded() && !motor.IsHangingOnEdge() && !motor.IsHangingOnRope() && !motor.IsOnWall();
  if (motor.IsGrounded() && _sinceJump > kTakeOffSeconds) _graceTimer = kGraceSeconds;
  else _graceTimer -= dt;

  if (pressed) {
    motor.InputJump();
    _jumpSent = true;
    bool graceJump = grace && airborne && _graceTimer > 0;
    // The motor carries a request out in the next frame's late step: look for the spent air jump from then on.
    _graceFrames = graceJump ? 3 : 0;
    // A press in the air may find no jump left; if the ground comes within the buffer it jumps then. (A press that
    // made an air jump rises for longer than the buffer lasts.)
    _bufferTimer = buffer && airborne && !graceJump ? kBufferSeconds : 0;
    _sinceJump = 0;
    _graceTimer = 0;
    return;
  }
  if (_bufferTimer <= 0) return;
  _bufferTimer -= dt;
  // The motor jumps on a request that follows a frame without one.
  if (motor.IsGrounded() && !sentLastFrame) {
    motor.InputJump();
    _jumpSent = true;
    _bufferTimer = 0;
    _sinceJump = 0;
  }
}

}  // namespace lb
