/*
 * Registers the two test components: a clone takes over their fields, while state starts from
 * construction.
 */
#include "probe.hpp"

namespace lb {
LB_REGISTER_COMPONENT(Probe) {
  type.field("Label", &Probe::Label);
  type.field("Target", &Probe::Target);
  type.field("Partner", &Probe::Partner);
  type.state("Received", &Probe::Received);
  type.method<&Probe::Ping>("Ping");
  type.method<&Probe::Number>("Number");
}
LB_REGISTER_COMPONENT(Quiet) { type.field("Value", &Quiet::Value); }
}  // namespace lb
