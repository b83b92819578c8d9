/*
 * Registers the capsule's centre, radius, height and axis direction by name, after the fields all
 * colliders share.
 */
#include "platform/physics/capsule_collider.hpp"

namespace lb {

LB_REGISTER_COMPONENT(CapsuleCollider) {
  describeColliderFields(type);
  type.field("center", &CapsuleCollider::center);
  type.field("radius", &CapsuleCollider::radius);
  type.field("height", &CapsuleCollider::height);
  type.field("direction", &CapsuleCollider::direction);
}

}  // namespace lb
