#include "motor/edge.hpp"

#include "platform/physics/box_collider.hpp"

namespace lb {

LB_REGISTER_COMPONENT(Edge) {
  type.state("_box", &Edge::_box);
  type.state("_leftPoint", &Edge::_leftPoint);
  type.state("_rightPoint", &Edge::_rightPoint);
  type.state("_hasPoints", &Edge::_hasPoints);
}

void Edge::Awake() { _box = GetComponent<BoxCollider>(); }

float Edge::Top() const {
  BoxCollider* box = _box.get();
  return box ? box->bounds().max().y : transform().position().y;
}

Vec3 Edge::TopPoint() const {
  const Vec3 p = transform().position();
  return Vec3(p.x, Top(), p.z);
}

Vec3 Edge::LeftPoint() {
  setupPoints();
  return transform().TransformPoint(_leftPoint);
}

Vec3 Edge::RightPoint() {
  setupPoints();
  return transform().TransformPoint(_rightPoint);
}

void Edge::setupPoints() { _hasPoints = true; }

}  // namespace lb
