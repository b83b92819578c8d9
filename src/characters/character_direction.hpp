#pragma once
// Which way along the path a character faces and walks.

#include "platform/core/reflection.hpp"

#include <cstdint>

namespace lb {

enum class CharacterDirection : int32_t {
  Right = 0,  ///< along the path angle
  Left = 1,   ///< against it: walk angle = path angle − 180°
};

// Spelled out: LB_DESCRIBE_ENUM's parameter is named `Enum`, which also replaces its `ValueKind::Enum`.
inline const ValueType& describe(TypeTag<CharacterDirection>) {
  static const ValueType type = [] {
    ValueType t{ValueKind::Enum, "CharacterDirection"};
    t.copy = &detail::copyValue<CharacterDirection>;
    t.enumValues = {{"Right", 0}, {"Left", 1}};
    t.getEnum = [](const void* v) { return static_cast<int>(*static_cast<const CharacterDirection*>(v)); };
    t.setEnum = [](void* v, int i) { *static_cast<CharacterDirection*>(v) = static_cast<CharacterDirection>(i); };
    return t;
  }();
  return type;
}

/// The other way.
inline CharacterDirection Flipped(CharacterDirection d) {
  return d == CharacterDirection::Right ? CharacterDirection::Left : CharacterDirection::Right;
}

}  // namespace lb
