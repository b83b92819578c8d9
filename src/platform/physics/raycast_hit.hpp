#pragma once
// One hit of a ray cast, written into a buffer the caller owns.

#include "platform/math/math.hpp"

namespace lb {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
  /// The collider the ray entered. Transient: valid until that collider is destroyed (end of frame at the earliest).
  Collider* collider = nullptr;
  Vec3 point{0};      ///< world point where the ray enters the collider
  Vec3 normal{0};     ///< unit surface normal there, pointing out of the collider
  float distance = 0; ///< from the ray's origin to `point`, units

  /// The collider's own object (a child of a body stays the child).
  GameObject& gameObject() const;
  /// The body the collider belongs to, or nullptr for a static collider.
  Rigidbody* rigidbody() const;
  /// The body's transform when the collider belongs to one, else the collider's own.
  Transform& transform() const;
};

}  // namespace lb
