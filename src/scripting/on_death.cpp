/*
 * Registers the receiver by name, so the message reaches Execute.
 */
#include "scripting/on_death.hpp"

namespace lb {

LB_REGISTER_COMPONENT(OnDeath) {
  describeExecutable(type);
  type.method<&OnDeath::Die>("Die");
}

}  // namespace lb
