#pragma once
// A box aligned with the object's axes.

#include "platform/physics/collider.hpp"

namespace lb {

class BoxCollider : public Collider {
  LB_COMPONENT(BoxCollider)
 public:
  Vec3 center{0};  ///< in the object's local space
  Vec3 size{1};    ///< edge lengths before scale, units

  ColliderShape shapeKind() const override { return ColliderShape::Box; }
};

}  // namespace lb
