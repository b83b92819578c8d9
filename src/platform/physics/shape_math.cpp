/*
 * Reduces a box or capsule collider to a ShapeFit, a solid whose dimensions already include scale,
 * and answers geometric questions about it. fitCollider measures the scale in a matrix and works
 * it into the dimensions; placed then moves such a fit by a rigid pose without measuring again.
 * Bounds, volume, ray entry and sphere contact work from the fit alone, branching on its kind. Ray
 * tests need a unit direction, because the ray parameter they solve for is returned as the
 * distance.
 */
#include "platform/physics/shape_math.hpp"

#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lb::physics_detail {

namespace {

constexpr float kTiny = 1e-20f;
// Far above the rounding of a chain of bone transforms (about 1e-6), far below anything a designer would see.
constexpr float kDimensionTolerance = 1e-4f;

// Dropping the sign makes a size of -2 measure the same as 2; NaN and infinity become 0 so they
// cannot spread through the maths.
float finiteOrZero(float v) { return std::isfinite(v) ? std::abs(v) : 0.0f; }
Vec3 finiteOrZero(Vec3 v) { return {finiteOrZero(v.x), finiteOrZero(v.y), finiteOrZero(v.z)}; }
Vec3 finitePoint(Vec3 v) {
  return {std::isfinite(v.x) ? v.x : 0.0f, std::isfinite(v.y) ? v.y : 0.0f, std::isfinite(v.z) ? v.z : 0.0f};
}

Vec3 anyPerpendicular(Vec3 v) {
  Vec3 p = std::abs(v.x) < 0.9f ? glm::cross(v, Vec3(1, 0, 0)) : glm::cross(v, Vec3(0, 1, 0));
  return glm::normalize(p);
}

// The rotation left in a matrix once scale (and any skew from non-uniform parents) is taken out.
Quat rotationOf(const Vec3 (&col)[3]) {
  Vec3 x = col[0];
  // A first column flattened by zero scale is rebuilt from the other two; if they give no
  // direction either, the result is identity.
  if (glm::dot(x, x) < kTiny) x = glm::cross(col[1], col[2]);
  if (glm::dot(x, x) < kTiny) return Quat(1, 0, 0, 0);
  x = glm::normalize(x);
  // Removes the part of y along x, which squares up skew: with x = (1, 0, 0), a second column
  // (0.5, 2, 0) leaves (0, 2, 0).
  Vec3 y = col[1] - x * glm::dot(col[1], x);
  if (glm::dot(y, y) < kTiny) y = glm::cross(col[2], x);
  y = glm::dot(y, y) < kTiny ? anyPerpendicular(x) : glm::normalize(y);
  // Taking z from the cross product instead of the third column keeps the basis right-handed, so a
  // mirroring scale still gives quat_cast a proper rotation.
  Vec3 z = glm::cross(x, y);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Vec3 axisVector(int axis) { return axis == 0 ? kRight : axis == 2 ? kForward : kUp; }

float distanceToSegmentSq(Vec3 p, Vec3 a, Vec3 b) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  float t = len2 > kTiny ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  Vec3 d = p - (a + ab * t);
  return glm::dot(d, d);
}

// Entry into a sphere from outside; false when the ray points away or misses.
bool raySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t) {
  Vec3 oc = o - c;
  float b = glm::dot(oc, d);
  float cc = glm::dot(oc, oc) - r * r;
  // With unit d, entry solves t² + 2bt + cc = 0. Positive b means the ray heads away from the
  // centre, and positive cc that it starts outside.
  if (b > 0 && cc > 0) return false;
  float disc = b * b - cc;
  if (disc < 0) return false;
  t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

bool rayCapsule(const ShapeFit& s, Vec3 o, Vec3 d, float maxDistance, float& distance, Vec3& normal) {
  Vec3 a, b;
  capsuleSegment(s, a, b);
  float r = s.radius;
  if (distanceToSegmentSq(o, a, b) <= r * r) return false;  // starts inside
  // The capsule is the union of a side cylinder and two spheres: from outside, the first of them entered is
  // where the capsule is entered.
  float best = kInfinity;
  Vec3 bestNormal{0};
  Vec3 ba = b - a, oa = o - a;
  float baba = glm::dot(ba, ba);
  if (baba > kTiny) {
    float bard = glm::dot(ba, d), baoa = glm::dot(ba, oa), rdoa = glm::dot(d, oa), oaoa = glm::dot(oa, oa);
    // Quadratic for the endless cylinder, scaled by baba. qa falls towards 0 as the ray turns
    // parallel to the axis, where only a cap can be entered first.
    float qa = baba - bard * bard;
    float qb = baba * rdoa - baoa * bard;
    float qc = baba * oaoa - baoa * baoa - r * r * baba;
    float h = qb * qb - qa * qc;
    if (qa > 1e-12f * baba && h >= 0) {
      float t = (-qb - std::sqrt(h)) / qa;
      float y = baoa + t * bard;
      // y runs from 0 at a to baba at b; a hit beyond that range lies past the segment, where the
      // caps decide.
      if (t >= 0 && y > 0 && y < baba) {
        best = t;
        Vec3 p = o + d * t;
        bestNormal = (p - (a + ba * (y / baba))) / std::max(r, 1e-30f);
      }
    }
  }
  for (Vec3 c : {a, b}) {
    float t;
    if (raySphere(o, d, c, r, t) && t < best) {
      best = t;
      bestNormal = (o + d * t - c) / std::max(r, 1e-30f);
    }
  }
  if (!(best <= maxDistance)) return false;
  distance = best;
  normal = Normalized(bestNormal);
  return true;
}

bool rayBox(const ShapeFit& s, Vec3 o, Vec3 d, float maxDistance, float& distance, Vec3& normal) {
  Quat inv = glm::inverse(s.rotation);
  Vec3 lo = inv * (o - s.center), ld = inv * d;
  Vec3 e = s.halfExtents;
  if (std::abs(lo.x) <= e.x && std::abs(lo.y) <= e.y && std::abs(lo.z) <= e.z) return false;  // starts inside
  float tNear = -kInfinity, tFar = kInfinity;
  int nearAxis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(ld[i]) < 1e-12f) {
      if (std::abs(lo[i]) > e[i]) return false;
      continue;
    }
    float t1 = (-e[i] - lo[i]) / ld[i], t2 = (e[i] - lo[i]) / ld[i];
    if (t1 > t2) std::swap(t1, t2);
    // The ray is inside once it has passed the last near face and not yet a far one: with x
    // spanning 2..5 and y 3..4, it enters at 3 through a y face.
    if (t1 > tNear) {
      tNear = t1;
      nearAxis = i;
    }
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return false;
  }
  if (nearAxis < 0 || tNear < 0 || !(tNear <= maxDistance)) return false;
  Vec3 n{0};
  n[nearAxis] = ld[nearAxis] > 0 ? -1.0f : 1.0f;
  distance = tNear;
  normal = s.rotation * n;
  return true;
}

}  // namespace

bool hasFiniteFields(const Collider& collider) {
  auto finite3 = [](Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  if (collider.shapeKind() == ColliderShape::Capsule) {
    const auto& c = static_cast<const CapsuleCollider&>(collider);
    return finite3(c.center) && std::isfinite(c.radius) && std::isfinite(c.height);
  }
  const auto& b = static_cast<const BoxCollider&>(collider);
  return finite3(b.center) && finite3(b.size);
}

FitFields fitFieldsOf(const Collider& c) {
  // Fields the kind does not use keep their defaults, so they cannot look like a change when two
  // copies are compared.
  FitFields f;
  if (c.shapeKind() == ColliderShape::Capsule) {
    const auto& cc = static_cast<const CapsuleCollider&>(c);
    f.center = cc.center;
    f.radius = cc.radius;
    f.height = cc.height;
    f.direction = cc.direction;
  } else {
    const auto& b = static_cast<const BoxCollider&>(c);
    f.center = b.center;
    f.size = b.size;
  }
  return f;
}

bool sameBits(const FitFields& a, const FitFields& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool ShapeFit::sameDimensions(const ShapeFit& o) const {
  auto close = [](float a, float b) {
    // The tolerance is absolute up to size 1 and relative above it: 1e-4 at 0.5, 1e-3 at 10.
    return std::abs(a - b) <= kDimensionTolerance * std::max({1.0f, std::abs(a), std::abs(b)});
  };
  return kind == o.kind && axis == o.axis && close(radius, o.radius) && close(halfSegment, o.halfSegment) &&
         close(halfExtents.x, o.halfExtents.x) && close(halfExtents.y, o.halfExtents.y) &&
         close(halfExtents.z, o.halfExtents.z);
}

ShapeFit fitCollider(const Collider& collider, const Mat4& m) {
  ShapeFit f;
  f.kind = collider.shapeKind();
  const Vec3 col[3] = {Vec3(m[0]), Vec3(m[1]), Vec3(m[2])};
  const Vec3 scale(glm::length(col[0]), glm::length(col[1]), glm::length(col[2]));
  f.rotation = rotationOf(col);
  if (f.kind == ColliderShape::Capsule) {
    const auto& c = static_cast<const CapsuleCollider&>(collider);
    // Any other direction falls back to Y; axis also indexes scale below, so it must stay within
    // 0..2.
    int axis = c.direction >= 0 && c.direction <= 2 ? c.direction : 1;
    f.axis = axis;
    f.center = TransformPoint(m, finitePoint(c.center));
    // The cross-section has to stay round, so the larger side scale wins: side scales of 1 and 3
    // triple the radius.
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    f.radius = finiteOrZero(c.radius) * across;
    // Height includes both caps: height 2 with radius 0.5 at scale 1 leaves 0.5. A height below
    // the diameter leaves 0, a sphere.
    f.halfSegment = std::max(0.0f, finiteOrZero(c.height) * scale[axis] * 0.5f - f.radius);
  } else {
    const auto& b = static_cast<const BoxCollider&>(collider);
    f.center = TransformPoint(m, finitePoint(b.center));
    f.halfExtents = finiteOrZero(b.size) * scale * 0.5f;
  }
  return f;
}

ShapeFit placed(const ShapeFit& local, Vec3 position, Quat rotation) {
  ShapeFit w = local;
  w.center = position + rotation * local.center;
  w.rotation = glm::normalize(rotation * local.rotation);
  return w;
}

void capsuleSegment(const ShapeFit& s, Vec3& a, Vec3& b) {
  Vec3 axis = s.rotation * axisVector(s.axis);
  a = s.center - axis * s.halfSegment;
  b = s.center + axis * s.halfSegment;
}

Bounds boundsOf(const ShapeFit& s) {
  if (s.kind == ColliderShape::Capsule) {
    Vec3 axis = s.rotation * axisVector(s.axis);
    return {s.center, glm::abs(axis) * s.halfSegment + Vec3(s.radius)};
  }
  glm::mat3 r = glm::mat3_cast(s.rotation);
  Vec3 e{0};
  // Each rotated axis adds its reach: a box of half size 1 turned 45° about Y reaches 0.707 +
  // 0.707 = 1.414 along X.
  for (int j = 0; j < 3; ++j) e += glm::abs(r[j]) * s.halfExtents[j];
  return {s.center, e};
}

float volumeOf(const ShapeFit& s) {
  if (s.kind == ColliderShape::Capsule)
    return kPi * s.radius * s.radius * (2 * s.halfSegment) + 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
  return 8 * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
}

bool rayEnters(const ShapeFit& s, Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal) {
  return s.kind == ColliderShape::Capsule ? rayCapsule(s, origin, dir, maxDistance, distance, normal)
                                          : rayBox(s, origin, dir, maxDistance, distance, normal);
}

bool sphereTouches(const ShapeFit& s, Vec3 center, float radius) {
  if (s.kind == ColliderShape::Capsule) {
    Vec3 a, b;
    capsuleSegment(s, a, b);
    // Growing the capsule by the sphere's radius reduces the test to a point against a segment.
    float reach = radius + s.radius;
    return distanceToSegmentSq(center, a, b) <= reach * reach;
  }
  Vec3 local = glm::inverse(s.rotation) * (center - s.center);
  // Clamping finds the box point nearest the centre; a centre inside clamps to itself, giving
  // distance 0 and a touch.
  Vec3 closest = glm::clamp(local, -s.halfExtents, s.halfExtents);
  Vec3 d = local - closest;
  return glm::dot(d, d) <= radius * radius;
}

}  // namespace lb::physics_detail
