/*
 * Entering and staying in the volume run the same test, so a character that could not be felled on
 * contact is knocked out as soon as that changes while it is still inside.
 */
#include "scripting/fall_trigger.hpp"

#include "motor/character_motor.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"

namespace lb {

LB_REGISTER_COMPONENT(FallTrigger) {}

void FallTrigger::OnTriggerEnter(Collider& other) { makeFall(other.gameObject()); }
void FallTrigger::OnTriggerStay(Collider& other) { makeFall(other.gameObject()); }

void FallTrigger::makeFall(GameObject& other) {
  Transform* parentTransform = transform().parent();
  GameObject* parent = parentTransform ? &parentTransform->gameObject() : nullptr;
  CharacterMotor* owner = GetComponent<CharacterMotor>();
  // The motor may sit on this object or on its direct parent; higher ancestors are not searched.
  if (!owner && parent) owner = parent->GetComponent<CharacterMotor>();
  if (owner && owner->IsFalling()) return;
  if (&other == &gameObject() || &other == parent) return;
  CharacterMotor* victim = other.GetComponent<CharacterMotor>();
  if (!victim || !victim->CanBeMadeToFall || victim->IsInvincible()) return;
  victim->KnockOut(false);
}

}  // namespace lb
