/*
 * Both callbacks look for a CharacterMotor on the collider's own object and pass it this zone;
 * colliders without one are ignored.
 */
#include "scripting/on_action.hpp"

#include "motor/character_motor.hpp"
#include "platform/physics/collider.hpp"

namespace lb {

LB_REGISTER_COMPONENT(OnAction) {
  describeExecutable(type);
}

void OnAction::OnTriggerEnter(Collider& other) {
  if (auto* motor = other.gameObject().GetComponent<CharacterMotor>()) motor->EnterAction(*this);
}

void OnAction::OnTriggerExit(Collider& other) {
  if (auto* motor = other.gameObject().GetComponent<CharacterMotor>()) motor->LeaveAction(*this);
}

}  // namespace lb
