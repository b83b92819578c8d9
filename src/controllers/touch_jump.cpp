/*
 * Requests the jump from the motor directly, so the timers in `PlayerController` take no part in
 * it.
 */
#include "controllers/touch_jump.hpp"

#include "motor/character_motor.hpp"

namespace lb {

LB_REGISTER_COMPONENT(TouchJump) { type.field("Motor", &TouchJump::Motor); }

void TouchJump::OnPointerDown(const PointerEvent&) {
  if (CharacterMotor* motor = Motor.get()) motor->InputJump();
}

}  // namespace lb
