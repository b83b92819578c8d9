#pragma once
// A ledge characters can hang from: a trigger box whose top face is the lip and whose right axis points from
// the hanging side onto the platform. Characters whose body is inside take it as their candidate edge.

#include "platform/core/component.hpp"
#include "platform/math/math.hpp"

namespace lb {

class BoxCollider;

class Edge : public Component {
  LB_COMPONENT(Edge)
 public:
  /// World height of the top of the box's bounds (the object's height without a box).
  float Top() const;
  /// (object x, `Top`, object z).
  Vec3 TopPoint() const;
  /// The grip points on the lip (the two top corners of the box's +x face), world space; worked out on first use.
  Vec3 LeftPoint();
  Vec3 RightPoint();

  /// Works out the grip points from the box's size (its centre offset is not taken into account).
  void setupPoints();

 protected:
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  Ref<BoxCollider> _box;
  Vec3 _leftPoint{0};
  Vec3 _rightPoint{0};
  bool _hasPoints = false;
};

}  // namespace lb
