#pragma once
// Tests a trigger's condition list against its own object (self) and the object that set it off (other).
//
// A test over a list of objects (IsEnabled, IsDisabled, HasInventory, IsInCycleState) holds only when the list
// is not empty and every object in it passes; a list where some pass and some fail does not hold, whatever
// `any` says.

#include "scripting/condition_desc.hpp"

#include <span>

namespace lb {

namespace Validator {
/// With `any` false: every condition holds (true for none; stops at the first that fails). With `any` true: the
/// list is empty or at least one holds. `other` may be none. Allocates nothing once warmed up.
bool Validate(GameObject* self, GameObject* other, std::span<const ConditionDesc> conditions, bool any);
}  // namespace Validator

}  // namespace lb
