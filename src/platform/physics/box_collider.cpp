/*
 * Registers the box's centre and size alongside the shared collider fields.
 */
#include "platform/physics/box_collider.hpp"

namespace lb {

LB_REGISTER_COMPONENT(BoxCollider) {
  describeColliderFields(type);
  type.field("center", &BoxCollider::center);
  type.field("size", &BoxCollider::size);
}

}  // namespace lb
