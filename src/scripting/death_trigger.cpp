/*
 * Turns an entry into the trigger volume into a "Die" message, leaving the reaction to the
 * receiving components.
 */
#include "scripting/death_trigger.hpp"

#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"

namespace lb {

LB_REGISTER_COMPONENT(DeathTrigger) {}

void DeathTrigger::OnTriggerEnter(Collider& other) { other.gameObject().SendMessage("Die"); }

}  // namespace lb
