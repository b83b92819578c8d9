#pragma once
// Internal: a collider's solid placed in a frame (its body's or the world's), and the exact ray and sphere tests
// the queries run on it. Nothing here allocates.

#include "platform/physics/bounds.hpp"
#include "platform/physics/collider.hpp"

namespace lb::physics_detail {

struct ShapeFit {
  ColliderShape kind = ColliderShape::Box;
  Vec3 center{0};
  Quat rotation{1, 0, 0, 0};
  int axis = 1;             ///< capsule: the axis of `rotation`'s frame it lies along
  float radius = 0;         ///< capsule
  float halfSegment = 0;    ///< capsule: half the distance between the centres of its caps
  Vec3 halfExtents{0};      ///< box
  friend bool operator==(const ShapeFit&, const ShapeFit&) = default;
  /// Same kind, axis and dimensions within a relative tolerance: a box on an animated bone measures a little
  /// differently every frame (float noise in its transforms) without changing.
  bool sameDimensions(const ShapeFit& o) const;
};

/// The fields of a collider its fit reads, as they stood (compared bit for bit).
struct FitFields {
  Vec3 center{0}, size{0};
  float radius = 0, height = 0;
  int direction = 0;
};

/// What the collider's fields hold now.
FitFields fitFieldsOf(const Collider& c);
/// Bit for bit the same (two fits from equal bits are equal; `==` would also take -0 for 0).
bool sameBits(const FitFields& a, const FitFields& b);
bool sameBits(Vec3 a, Vec3 b);

/// The collider's solid in the frame `toFrame` maps its object's local space into (scale included).
ShapeFit fitCollider(const Collider& collider, const Mat4& toFrame);
/// Whether the collider's size fields are finite numbers.
bool hasFiniteFields(const Collider& collider);
/// A fit in a body's frame carried into the world by the body's pose.
ShapeFit placed(const ShapeFit& local, Vec3 position, Quat rotation);
Bounds boundsOf(const ShapeFit& s);
float volumeOf(const ShapeFit& s);
/// Capsule: the world centres of its two caps.
void capsuleSegment(const ShapeFit& s, Vec3& a, Vec3& b);
/// Entry of a ray (unit `dir`) within `maxDistance`; false when it misses or starts inside.
bool rayEnters(const ShapeFit& s, Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal);
/// Whether the sphere touches or overlaps the solid.
bool sphereTouches(const ShapeFit& s, Vec3 center, float radius);

}  // namespace lb::physics_detail
