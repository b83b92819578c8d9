// CharacterMotor — melee combat.
//   updateGettingHit   the hit reaction
//   updateWeapons      attack requests, single attacks and combos
//   OnHit, Die         message receivers

#include "motor/character_motor.hpp"

namespace lb {

void CharacterMotor::updateGettingHit() {}

void CharacterMotor::updateWeapons() {}

void CharacterMotor::OnHit(const Hit& hit) {}

void CharacterMotor::Die() {}

}  // namespace lb
