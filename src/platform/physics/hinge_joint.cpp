/*
 * Registers the hinge's fields and hands the joint to the physics world on enable, taking it back
 * out on disable.
 */
#include "platform/physics/hinge_joint.hpp"

#include "platform/physics/physics_internal.hpp"

namespace lb {

LB_REGISTER_COMPONENT(HingeJoint) {
  type.field("connectedBody", &HingeJoint::connectedBody);
  type.field("anchor", &HingeJoint::anchor);
  type.field("axis", &HingeJoint::axis);
  type.field("enableCollision", &HingeJoint::enableCollision);
}

// An entry alone is not enough: its constraint exists only while built.
bool HingeJoint::isActive() const { return _entry && _entry->constraint; }

void HingeJoint::OnEnable() { world().service<PhysicsWorld>().addJoint(*this); }

void HingeJoint::OnDisable() {
  if (auto* physics = world().findService<PhysicsWorld>()) physics->removeJoint(*this);
}

}  // namespace lb
