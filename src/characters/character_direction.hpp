#pragma once
// Which way along the path a character faces and walks.

#include "platform/core/reflection.hpp"

#include <cstdint>

namespace lb {

enum class CharacterDirection : int32_t {
  Right = 0,  ///< along the path angle
  Left = 1,   ///< against it: walk angle = path angle − 180°
};

LB_DESCRIBE_ENUM(CharacterDirection, {{"Right", 0}, {"Left", 1}});

/// The other way.
inline CharacterDirection Flipped(CharacterDirection d) {
  return d == CharacterDirection::Right ? CharacterDirection::Left : CharacterDirection::Right;
}

}  // namespace lb
