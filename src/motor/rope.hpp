#pragma once
// One piece of a swinging rope: a trigger capsule on a child of the piece's rigid body. The pieces' bodies nest
// in the hierarchy, each below the one above it (hinged to it), so the body moving a piece is its parent's and
// the piece above is a child of that body's parent.

#include "platform/core/component.hpp"
#include "platform/math/math.hpp"

namespace lb {

class CapsuleCollider;
class Rigidbody;

class Rope : public Component {
  LB_COMPONENT(Rope)
 public:
  /// The piece's axis along the rope (unit, world space; world up without a capsule).
  Vec3 Up() const;
  /// A direction across the piece (unit, world space).
  Vec3 Forward() const;
  /// The piece's ends along `Up`, world space.
  Vec3 Top() const;
  Vec3 Bottom() const;
  /// Velocity of the piece's body, units/s (zero without one).
  Vec3 Velocity() const;
  /// The topmost piece of the chain (this one at the top). Transient.
  Rope* Root();
  /// World up plus the offset from this piece to the highest piece above it in an unbroken rise: its horizontal
  /// part is how far the rope above leans from the vertical, units.
  Vec3 OffsetToParent();
  /// The piece on the parent object (if any) is calm and this one hangs within about 18° of straight.
  bool IsCalm();
  /// Adds a velocity to the piece's body, units/s (ignored without one).
  void ApplyVelocity(Vec3 velocity);
  /// Damps the horizontal swing of every body above this piece.
  void Calm();
  /// Damps the horizontal swing of every body above `t` (20 × the frame delta per call); vertical motion stays.
  void calm(Transform& t);
  /// The piece that belongs to the parent of `transform` (on it, or its first child that has one), or nullptr.
  static Rope* findRope(Transform& transform);

 protected:
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  Rigidbody* body() const;
  float halfLength() const;

  Ref<CapsuleCollider> _capsule;
};

}  // namespace lb
