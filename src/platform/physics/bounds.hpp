#pragma once
// An axis-aligned box in world space, as colliders report their extent.

#include "platform/math/math.hpp"

namespace lb {

struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};  ///< half the size along each world axis, units

  /// Edge lengths, units.
  Vec3 size() const { return extents * 2.0f; }
  /// The lowest and highest corners.
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  /// Whether a point is inside or on the box.
  bool Contains(Vec3 p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  /// Whether two boxes touch or overlap.
  bool Intersects(const Bounds& o) const {
    Vec3 d = glm::abs(o.center - center);
    Vec3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  /// The box between two corners.
  static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

}  // namespace lb
