/*
 * Stateless helpers for scalars, vectors, rotations and matrices; the spring functions keep their
 * state in the caller's velocity reference. The scalar functions build on each other: angle
 * differences go through Repeat, which relies on Clamp, and the angle lerp goes through
 * DeltaAngle. The rotation functions share one axis convention, so Euler, EulerAngles,
 * YawDirection and LookRotation agree with each other. Degenerate input such as a zero axis or
 * zero direction mostly yields zero or the identity rather than NaN.
 */
#include "platform/math/math.hpp"

#include <algorithm>
#include <cmath>

namespace lb {

float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

// floor makes negative input wrap upwards: t = -30 with length 360 gives -30 + 360 = 330. The
// clamp absorbs rounding, so the result can equal length itself.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

// The game-engine spring: an approximation of a critically damped spring that never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
  // The lower limit keeps omega finite when smoothTime is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // A rational approximation of e^-x, the decay over this step.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  // The spring chases a point at most maxChange away, which limits speed; the real target stays in
  // originalTo for the overshoot test.
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Equal answers mean the output has reached or passed the target on the side it was heading for,
  // so it snaps there and the velocity drops to zero.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = dt > 0.0f ? (output - originalTo) / dt : 0.0f;
  }
  return output;
}

bool Approximately(float a, float b) {
  // The tolerance scales with the larger magnitude: around 1000 it is 0.001. The tiny absolute
  // floor keeps two zeros equal, since the comparison is strict.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8.0f);
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Clamp01(t); }
Color LerpColor(Color a, Color b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
  Vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDistance || len == 0.0f) return target;
  return current + d / len * maxDistance;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  Vec3 originalTo = target;
  change = ClampMagnitude(change, maxSpeed * smoothTime);
  target = current - change;
  Vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  Vec3 output = target + (change + temp) * exp;
  // The vector form of the overshoot test: a positive dot product means the output lies beyond the
  // target along the direction of travel.
  if (glm::dot(originalTo - current, output - originalTo) > 0.0f) {
    output = originalTo;
    velocity = dt > 0.0f ? (output - originalTo) / dt : Vec3(0);
  }
  return output;
}

float Length(Vec3 v) { return glm::length(v); }
float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

Vec3 Normalized(Vec3 v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}
Vec2 Normalized(Vec2 v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec2(0);
}

Vec3 Project(Vec3 v, Vec3 onNormal) {
  float sq = glm::dot(onNormal, onNormal);
  // A near-zero normal projects to zero, so ProjectOnPlane then returns its vector unchanged.
  if (sq < 1e-15f) return Vec3(0);
  return onNormal * (glm::dot(v, onNormal) / sq);
}
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
  float sq = glm::dot(v, v);
  // Comparing squares avoids the root for short vectors, and sq is above zero whenever the
  // division runs.
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

float Angle(Vec3 from, Vec3 to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN.
  return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  float unsignedAngle = Angle(from, to);
  Vec3 c = glm::cross(from, to);
  return glm::dot(axis, c) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vec3 YawDirection(float degrees) {
  float r = degrees * kDeg2Rad;
  return {std::sin(r), 0.0f, std::cos(r)};
}

// With x as the first argument, +Z reads as 0 and +X as 90, the inverse of YawDirection.
float YawOf(Vec3 direction) { return std::atan2(direction.x, direction.z) * kRad2Deg; }

Quat AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = Normalized(axis);
  if (n == Vec3(0)) return kIdentity;
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat Euler(Vec3 degrees) {
  // The rightmost factor acts first, giving the order Z, X, Y; EulerAngles depends on this order.
  return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}
Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }

static float wrap360(float degrees) {
  float r = Repeat(degrees, 360.0f);
  // Repeat may return exactly 360, which must read as 0.
  return r >= 360.0f ? 0.0f : r;
}

Vec3 EulerAngles(Quat q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm is column-major: m[column][row].
  auto at = [&](int row, int col) { return m[col][row]; };
  // For the Y·X·Z product this matrix element is -sin x; the clamp keeps asin within its domain.
  float sx = Clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {  // gimbal lock: put the whole yaw into y
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0.0f;
  }
  return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  Vec3 f = Normalized(from), t = Normalized(to);
  if (f == Vec3(0) || t == Vec3(0)) return kIdentity;
  float d = glm::dot(f, t);
  if (d >= 1.0f - 1e-6f) return kIdentity;
  if (d <= -1.0f + 1e-6f) {  // opposite: any perpendicular axis
    Vec3 axis = glm::cross(kRight, f);
    // The cross product vanishes when f lies along kRight, so kUp supplies the axis instead.
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(kUp, f);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  Vec3 c = glm::cross(f, t);
  // 1 + cos θ and sin θ are both 2cos(θ/2) times the half-angle terms, so normalising gives the
  // quaternion without trigonometry. Both vanish at 180 degrees, hence the branch above.
  Quat q(1.0f + d, c.x, c.y, c.z);
  return glm::normalize(q);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = Normalized(forward);
  if (f == Vec3(0)) return kIdentity;
  Vec3 r = glm::cross(up, f);
  // Forward parallel to up leaves no defined right axis, so the shortest turn from +Z is used.
  if (glm::dot(r, r) < 1e-12f) return FromToRotation(kForward, f);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: local X, Y, Z in world space
  return glm::normalize(glm::quat_cast(m));
}

Quat Lerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // b and -b are the same rotation; flipping the sign picks the shorter arc.
  if (glm::dot(a, b) < 0.0f) b = -b;
  Quat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  float len = glm::length(q);
  return len > 0.0f ? q / len : kIdentity;
}

Quat Slerp(Quat a, Quat b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

float Angle(Quat a, Quat b) {
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  // The dot product is the cosine of half the angle, hence the doubling. Angles below roughly 0.16
  // degrees read as 0, and RotateTowards then snaps to its goal.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(std::min(d, 1.0f)) * 2.0f * kRad2Deg;
}

Quat RotateTowards(Quat a, Quat b, float maxDegrees) {
  float angle = Angle(a, b);
  if (angle == 0.0f) return b;
  // With 90 degrees between them and maxDegrees 30, t is 1/3; the cap at 1 prevents passing b.
  return Slerp(a, b, std::min(1.0f, maxDegrees / angle));
}

Quat Inverse(Quat q) { return glm::inverse(q); }

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
  Mat4 m = glm::mat4_cast(rotation);
  // Scaling the rotation's columns makes scale act first, then rotation, then translation.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

// w = 1 lets the translation apply; TransformVector uses 0 to leave it out.
Vec3 TransformPoint(const Mat4& m, Vec3 p) { return Vec3(m * Vec4(p, 1.0f)); }
Vec3 TransformVector(const Mat4& m, Vec3 v) { return Vec3(m * Vec4(v, 0.0f)); }

}  // namespace lb
