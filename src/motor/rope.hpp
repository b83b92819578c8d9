#pragma once
// One piece of a swinging rope: a trigger capsule on a child of the piece's rigid body; the pieces' bodies nest
// in the hierarchy, each below the one above it.

#include "platform/core/component.hpp"
#include "platform/math/math.hpp"

namespace lb {

class CapsuleCollider;

class Rope : public Component {
  LB_COMPONENT(Rope)
 public:
  /// The piece's axis along the rope (unit, world space).
  Vec3 Up() const;
  /// A direction across the piece (unit, world space).
  Vec3 Forward() const;
  /// The piece's ends, world space.
  Vec3 Top() const;
  Vec3 Bottom() const;
  /// Velocity of the piece's body, units/s.
  Vec3 Velocity() const;
  /// The topmost piece of the chain (this one at the top).
  Rope* Root();
  /// World up plus the offset from this piece to the highest piece above it in an unbroken rise.
  Vec3 OffsetToParent();
  /// The piece above is calm and this one hangs nearly straight.
  bool IsCalm();
  /// Adds a velocity to the piece's body, units/s.
  void ApplyVelocity(Vec3 velocity);
  /// Damps the swinging of every body above this piece.
  void Calm();
  /// Damps the swinging of every body above `t`.
  void calm(Transform& t);
  /// The piece that belongs to the parent of `transform`, or nullptr.
  static Rope* findRope(Transform& transform);

 protected:
  void Awake() override;

 private:
  Ref<CapsuleCollider> _capsule;
};

}  // namespace lb
