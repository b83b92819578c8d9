#pragma once
// Reflection descriptions of the UI's enumerations. Spelled out rather than with LB_DESCRIBE_ENUM, whose
// parameter name collides with `ValueKind::Enum` inside the macro.

#include "platform/core/reflection.hpp"

#include <string>
#include <utility>
#include <vector>

namespace lb {

template <class E>
ValueType MakeEnumType(const char* name, std::vector<std::pair<std::string, int>> values) {
  ValueType t{ValueKind::Enum, name};
  t.copy = &detail::copyValue<E>;
  t.enumValues = std::move(values);
  t.getEnum = [](const void* v) { return static_cast<int>(*static_cast<const E*>(v)); };
  t.setEnum = [](void* v, int i) { *static_cast<E*>(v) = static_cast<E>(i); };
  return t;
}

}  // namespace lb
