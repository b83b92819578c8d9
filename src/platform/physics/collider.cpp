#include "platform/physics/collider.hpp"

#include "platform/physics/physics_internal.hpp"

namespace lb {

Bounds Collider::bounds() const {
  return physics_detail::boundsOf(physics_detail::fitCollider(*this, transform().localToWorld()));
}

Rigidbody* Collider::attachedRigidbody() const {
  return _entry && _entry->body ? _entry->body->rigidbody : nullptr;
}

void Collider::OnEnable() { world().service<PhysicsWorld>().addCollider(*this); }

void Collider::OnDisable() {
  if (auto* physics = world().findService<PhysicsWorld>()) physics->removeCollider(*this);
}

}  // namespace lb
