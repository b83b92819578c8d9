/*
 * Enters and removes colliders from the physics world as they are enabled and disabled, and
 * answers bounds queries through a cache in their entry.
 */
#include "platform/physics/collider.hpp"

#include "platform/physics/physics_internal.hpp"

namespace lb {

Bounds Collider::bounds() const {
  using namespace physics_detail;
  ColliderEntry* e = _entry;
  // Without an entry there is nowhere to cache, so the box is computed on each call.
  if (!e) return boundsOf(fitCollider(*this, transform().localToWorld()));
  // A character's motor asks for its capsule's size several times a frame.
  const uint64_t version = transform().version();
  const FitFields fields = fitFieldsOf(*this);
  // Either a moved transform or an edited shape field makes the cached box stale.
  if (version != e->boundsVersion || !sameBits(fields, e->boundsFields)) {
    e->bounds = boundsOf(fitCollider(*this, transform().localToWorld()));
    e->boundsVersion = version;
    e->boundsFields = fields;
  }
  return e->bounds;
}

Rigidbody* Collider::attachedRigidbody() const {
  return _entry && _entry->body ? _entry->body->rigidbody : nullptr;
}

void Collider::OnEnable() { world().service<PhysicsWorld>().addCollider(*this); }

void Collider::OnDisable() {
  if (auto* physics = world().findService<PhysicsWorld>()) physics->removeCollider(*this);
}

}  // namespace lb
