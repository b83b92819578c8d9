/*
 * Registers the label text as a field; nothing runs here.
 */
#include "characters/character_name.hpp"

namespace lb {

LB_REGISTER_COMPONENT(CharacterName) { type.field("Name", &CharacterName::Name); }

}  // namespace lb
