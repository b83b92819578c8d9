/*
 * Registers the receiver by name, so a mover's message reaches Execute.
 */
#include "scripting/on_arrive.hpp"

namespace lb {

LB_REGISTER_COMPONENT(OnArrive) {
  describeExecutable(type);
  type.method<&OnArrive::OnFinishMove>("OnFinishMove");
}

}  // namespace lb
