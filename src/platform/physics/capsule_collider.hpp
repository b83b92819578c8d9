#pragma once
// A capsule: a cylinder with half-sphere ends along one of the object's axes.

#include "platform/physics/collider.hpp"

namespace lb {

class CapsuleCollider : public Collider {
  LB_COMPONENT(CapsuleCollider)
 public:
  Vec3 center{0};    ///< in the object's local space
  float radius = 0.5f;  ///< units before scale; scaled by the larger of the two scales across the axis
  float height = 2;     ///< end to end, caps included, before scale; below 2 × radius it is a sphere
  int direction = 1;    ///< the axis it lies along: 0 = x, 1 = y, 2 = z (anything else reads as y)

  ColliderShape shapeKind() const override { return ColliderShape::Capsule; }
};

}  // namespace lb
