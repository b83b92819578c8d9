/*
 * Registers the side number as a field, which `Characters::Build` copies into records.
 */
#include "characters/character_side.hpp"

namespace lb {

LB_REGISTER_COMPONENT(CharacterSide) { type.field("Side", &CharacterSide::Side); }

}  // namespace lb
