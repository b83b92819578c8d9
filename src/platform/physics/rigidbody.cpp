/*
 * Forwards velocity, force and centre-of-mass calls to the Bullet body that PhysicsWorld runs for
 * this component. `_entry` is the link: while it is set, getters read Bullet directly, and while
 * it is null the members hold the values. Enabling hands the component to PhysicsWorld, and
 * disabling takes it out again.
 */
#include "platform/physics/rigidbody.hpp"

#include "platform/core/finite_guard.hpp"
#include "platform/physics/physics_internal.hpp"

namespace lb {

using physics_detail::toBt;
using physics_detail::toVec;

LB_REGISTER_COMPONENT(Rigidbody) {
  type.single();
  type.field("mass", &Rigidbody::mass);
  type.field("useGravity", &Rigidbody::useGravity);
  type.field("isKinematic", &Rigidbody::isKinematic);
  type.field("detectCollisions", &Rigidbody::detectCollisions);
  type.field("freezeRotation", &Rigidbody::freezeRotation);
  type.field("drag", &Rigidbody::drag);
  type.field("angularDrag", &Rigidbody::angularDrag);
  type.field("velocity", &Rigidbody::_velocity);
  type.state("_angularVelocity", &Rigidbody::_angularVelocity);
}

Vec3 Rigidbody::velocity() const { return _entry ? toVec(_entry->rb->getLinearVelocity()) : _velocity; }

void Rigidbody::setVelocity(Vec3 v) {
  _velocity = v = KeepFinite(v, gameObject(), "velocity");
  if (_entry) _entry->rb->setLinearVelocity(toBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
  return _entry ? toVec(_entry->rb->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
  _angularVelocity = w;
  // While the applied settings freeze rotation, the value is only remembered and Bullet is not
  // told.
  if (_entry && !_entry->applied.freezeRotation) _entry->rb->setAngularVelocity(toBt(w));
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  // Checks both the field and its applied copy, because a change to isKinematic reaches the
  // simulation only at the next step.
  if (!_entry || isKinematic || _entry->applied.isKinematic) return;
  btRigidBody& rb = *_entry->rb;
  float m = _entry->applied.mass;
  switch (mode) {
    // Bullet adds accumulated forces at the start of the next step and clears them after it.
    case ForceMode::Force: rb.applyCentralForce(toBt(force)); break;
    // Multiplying by mass cancels Bullet's division: 3 units/s² on 2 kg becomes 6 N, which
    // accelerates it by 3.
    case ForceMode::Acceleration: rb.applyCentralForce(toBt(force * m)); break;
    // An impulse of 10 on 2 kg adds 5 units/s.
    case ForceMode::Impulse: setVelocity(velocity() + force / m); break;
    case ForceMode::VelocityChange: setVelocity(velocity() + force); break;
  }
}

Vec3 Rigidbody::worldCenterOfMass() const {
  if (!_entry) return transform().position();
  return toVec(_entry->rb->getWorldTransform().getOrigin());
}

void Rigidbody::OnEnable() { world().service<PhysicsWorld>().addBody(*this); }

void Rigidbody::OnDisable() {
  if (auto* physics = world().findService<PhysicsWorld>()) physics->removeBody(*this);
}

}  // namespace lb
