/*
 * Offers a ledge to any character motor inside its trigger, asking for a grab on entry and on each
 * stay, and for a release on exit. Grip points are worked out once in local space and converted to
 * world space per call, so they follow a moving ledge.
 */
#include "motor/edge.hpp"

#include "motor/character_motor.hpp"
#include "platform/physics/box_collider.hpp"

namespace lb {

LB_REGISTER_COMPONENT(Edge) {
  type.needs({"BoxCollider"});
  type.state("_box", &Edge::_box);
  type.state("_leftPoint", &Edge::_leftPoint);
  type.state("_rightPoint", &Edge::_rightPoint);
  type.state("_hasPoints", &Edge::_hasPoints);
}

void Edge::Awake() { _box = GetComponent<BoxCollider>(); }

// A character in the volume asks again every step: a grab refused while it jumped may be allowed a moment later.
void Edge::OnTriggerEnter(Collider& other) { OnTriggerStay(other); }

void Edge::OnTriggerStay(Collider& other) {
  if (auto* motor = other.gameObject().GetComponent<CharacterMotor>()) motor->Grab(*this);
}

void Edge::OnTriggerExit(Collider& other) {
  if (auto* motor = other.gameObject().GetComponent<CharacterMotor>()) motor->Release(*this);
}

float Edge::Top() const {
  BoxCollider* box = _box.get();
  return box ? box->bounds().max().y : transform().position().y;
}

Vec3 Edge::TopPoint() const {
  const Vec3 p = transform().position();
  return Vec3(p.x, Top(), p.z);
}

Vec3 Edge::LeftPoint() {
  if (!_hasPoints) setupPoints();
  return transform().TransformPoint(_leftPoint);
}

Vec3 Edge::RightPoint() {
  if (!_hasPoints) setupPoints();
  return transform().TransformPoint(_rightPoint);
}

void Edge::setupPoints() {
  // A box sized (1, 2, 4) gives (0.5, 1, 2) and (0.5, 1, -2). Without a box both points fall on
  // the object's origin. A later size change shows only after another call here.
  const Vec3 half = _box ? _box->size * 0.5f : Vec3(0);
  _leftPoint = Vec3(half.x, half.y, half.z);
  _rightPoint = Vec3(half.x, half.y, -half.z);
  _hasPoints = true;
}

}  // namespace lb
