/*
 * Looks up the motor's current action at the moment of the press and runs it on the motor's own
 * object.
 */
#include "controllers/touch_action.hpp"

#include "controllers/player_controller.hpp"
#include "motor/character_motor.hpp"

namespace lb {

LB_REGISTER_COMPONENT(TouchAction) { type.field("Motor", &TouchAction::Motor); }

void TouchAction::OnPointerDown(const PointerEvent&) {
  CharacterMotor* motor = Motor.get();
  if (!motor) return;
  if (Component* action = motor->Action<Component>()) ExecuteAction(*action, motor->gameObject());
}

}  // namespace lb
