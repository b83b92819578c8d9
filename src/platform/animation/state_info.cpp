/*
 * Compares a reported state's short and full names; a record without state matches nothing.
 */
#include "platform/animation/state_info.hpp"

#include "platform/animation/controller.hpp"

namespace lb {

bool AnimatorStateInfo::IsName(std::string_view name) const {
  return state && (state->name == name || state->fullName == name);
}

}  // namespace lb
