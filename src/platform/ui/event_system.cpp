/*
 * Registers the component by name, with no fields or operations.
 */
#include "platform/ui/event_system.hpp"

namespace lb {

LB_REGISTER_COMPONENT(EventSystem) {}

}  // namespace lb
