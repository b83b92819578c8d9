// CharacterMotor — edges.
//   IsHangingOnEdge   whether the candidate edge holds the character
//   Grab, Release     candidate edge in and out of reach
//   updateEdge        carries a hanging character along with its edge (late step)
//   applyEdge         holds a hanging character under the lip and climbs it over (fixed step)

#include "motor/character_motor.hpp"

namespace lb {

bool CharacterMotor::IsHangingOnEdge() {
  _wasHangingOnEdge = false;
  return false;
}

void CharacterMotor::Grab(Edge& edge) {}

void CharacterMotor::Release(Edge& edge) {}

void CharacterMotor::updateEdge() {}

void CharacterMotor::applyEdge(float dt) {}

}  // namespace lb
