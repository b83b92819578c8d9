#pragma once
// A ledge characters can hang from: a trigger box whose top face is the lip and whose right axis points from
// the hanging side onto the platform.

#include "platform/core/component.hpp"
#include "platform/math/math.hpp"

namespace lb {

class BoxCollider;

class Edge : public Component {
  LB_COMPONENT(Edge)
 public:
  /// World height of the top of the box's bounds.
  float Top() const;
  /// (object x, `Top`, object z).
  Vec3 TopPoint() const;
  /// The grip points on the lip, world space; worked out on first use.
  Vec3 LeftPoint();
  Vec3 RightPoint();

 protected:
  void Awake() override;

 private:
  void setupPoints();

  Ref<BoxCollider> _box;
  Vec3 _leftPoint{0};
  Vec3 _rightPoint{0};
  bool _hasPoints = false;
};

}  // namespace lb
