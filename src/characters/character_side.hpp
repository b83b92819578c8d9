#pragma once
// Marks which side a character fights on: equal numbers are friends.

#include "platform/core/component.hpp"

namespace lb {

class CharacterSide : public Component {
  LB_COMPONENT(CharacterSide)
 public:
  int Side = 0;  ///< any integer; equal sides are on the same team
};

}  // namespace lb
