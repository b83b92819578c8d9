#pragma once
// Base of the collider components. A collider belongs to the nearest enabled Rigidbody on its own object or an
// ancestor (then it moves with that body and is part of it), otherwise it is static. It is in the physics world
// while it is enabled on an active object: enabling adds it at once, disabling or destroying removes it at once
// (sending trigger leave events for every volume it was in).
//
// Fields are public for data and game code. `isTrigger` is read live by queries; shape changes (center, size,
// radius, height, direction) and `friction` reach the physics world at the next fixed step (or at once through
// `PhysicsWorld::ApplyChanges`). Transform changes reach it before the next query or step.

#include "platform/core/component.hpp"
#include "platform/physics/bounds.hpp"

namespace lb {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderEntry;
}

enum class ColliderShape { Capsule, Box };

class Collider : public Component {
 public:
  /// A trigger volume reports enter/stay/leave instead of blocking.
  bool isTrigger = false;
  /// Sliding friction, 0 (ice; characters' capsules) up to about 1. A contact uses the smaller of the two.
  float friction = 0.6f;

  /// World-space box around the collider as its transform stands now (also while disabled).
  Bounds bounds() const;
  /// The body this collider belongs to, or nullptr when static or not in the physics world.
  Rigidbody* attachedRigidbody() const;
  /// Whether the collider is in the physics world now (enabled on an active object).
  bool isInPhysicsWorld() const { return _entry != nullptr; }

  /// Which kind of solid the collider is (to read its fields through the derived type).
  virtual ColliderShape shapeKind() const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  physics_detail::ColliderEntry* _entry = nullptr;
};

/// Registers the fields every collider shares (isTrigger, friction); called from each collider's registration.
template <class T>
void describeColliderFields(ComponentTypeBuilder<T>& type) {
  type.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger));
  type.field("friction", static_cast<float T::*>(&Collider::friction));
}

}  // namespace lb
