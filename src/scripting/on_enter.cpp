/*
 * Whatever enters is passed straight to Execute; nothing is filtered by tag or component here.
 */
#include "scripting/on_enter.hpp"

#include "platform/physics/collider.hpp"

namespace lb {

LB_REGISTER_COMPONENT(OnEnter) {
  describeExecutable(type);
}

void OnEnter::OnTriggerEnter(Collider& other) { Execute(&other.gameObject()); }

}  // namespace lb
