/*
 * Copies the starting flag from ServiceSettings once; later changes there don't reach it.
 */
#include "platform/services/reachability.hpp"

#include "platform/services/service_settings.hpp"

namespace lb {

Reachability::Reachability(World& world) : _reachable(world.service<ServiceSettings>().reachable) {}

}  // namespace lb
