#pragma once
// A display name for a character (the health bar's label).

#include "platform/core/component.hpp"

#include <string>

namespace lb {

class CharacterName : public Component {
  LB_COMPONENT(CharacterName)
 public:
  std::string Name;  ///< empty: no label
};

}  // namespace lb
