/*
 * Whatever leaves is passed straight to Execute; nothing is filtered by tag or component here.
 */
#include "scripting/on_leave.hpp"

#include "platform/physics/collider.hpp"

namespace lb {

LB_REGISTER_COMPONENT(OnLeave) {
  describeExecutable(type);
}

void OnLeave::OnTriggerExit(Collider& other) { Execute(&other.gameObject()); }

}  // namespace lb
