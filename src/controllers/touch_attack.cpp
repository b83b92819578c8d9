/*
 * Hands the press to the linked motor as a request, without looking at its state.
 */
#include "controllers/touch_attack.hpp"

#include "motor/character_motor.hpp"

namespace lb {

LB_REGISTER_COMPONENT(TouchAttack) { type.field("Motor", &TouchAttack::Motor); }

void TouchAttack::OnPointerDown(const PointerEvent&) {
  if (CharacterMotor* motor = Motor.get()) motor->InputAttack();
}

}  // namespace lb
