#pragma once
// The game's vector conventions on top of GLM.
//
// Y is up. Angles are degrees. A yaw `a` about world up is the horizontal direction (sin a, 0, cos a), so yaw 90
// is world +X. Objects look along their local +Z, their right is local +X (the world reads as left-handed on
// screen; the renderer flips Z for OpenGL). Euler angles apply Z, then X, then Y and read back in 0..360.
// Every lerp clamps its parameter to 0..1; quaternion lerp is normalised linear interpolation.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>

namespace lb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
/// RGBA, each 0..1.
using Color = glm::vec4;

/// The smallest positive float: what "greater than epsilon" tests in game code compare with.
inline constexpr float kEpsilon = 1.401298e-45f;
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline const Quat kIdentity{1, 0, 0, 0};

// ---- scalars ---------------------------------------------------------------------------------------------------
float Clamp(float value, float min, float max);
float Clamp01(float value);
/// a + (b − a)·t with t clamped to 0..1.
float Lerp(float a, float b, float t);
/// Lerp without the clamp, for the rare place that extrapolates on purpose.
float LerpUnclamped(float a, float b, float t);
/// Where value lies between a and b, clamped to 0..1 (0 when a == b).
float InverseLerp(float a, float b, float value);
/// Lerp along the shortest way round the circle.
float LerpAngle(float a, float b, float t);
/// current moved toward target by at most maxDelta.
float MoveTowards(float current, float target, float maxDelta);
/// Shortest signed difference target − current in −180..180.
float DeltaAngle(float current, float target);
/// t wrapped into 0..length.
float Repeat(float t, float length);
float Sign(float value);  ///< 1 for value ≥ 0, −1 otherwise.
/// Critically damped spring toward target; `velocity` is the caller's state. dt in seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
bool Approximately(float a, float b);

// ---- vectors ---------------------------------------------------------------------------------------------------
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Vec2 Lerp(Vec2 a, Vec2 b, float t);
Color LerpColor(Color a, Color b, float t);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float dt);
float Length(Vec3 v);
float Distance(Vec3 a, Vec3 b);
/// Unit vector, or zero for a vector too short to normalise.
Vec3 Normalized(Vec3 v);
Vec2 Normalized(Vec2 v);
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
Vec3 Project(Vec3 v, Vec3 onNormal);
Vec3 ClampMagnitude(Vec3 v, float maxLength);
/// Unsigned angle between two vectors in degrees, 0..180.
float Angle(Vec3 from, Vec3 to);
/// Angle from → to in degrees, signed by the side of `axis`.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);

/// The horizontal unit direction of a yaw: (sin a, 0, cos a).
Vec3 YawDirection(float degrees);
/// The yaw of a direction's horizontal part, in −180..180.
float YawOf(Vec3 direction);

// ---- rotations -------------------------------------------------------------------------------------------------
/// Rotation from Euler degrees, applied Z, then X, then Y.
Quat Euler(Vec3 degrees);
Quat Euler(float x, float y, float z);
/// Euler degrees of a rotation, each in 0..360.
Vec3 EulerAngles(Quat q);
Quat AngleAxis(float degrees, Vec3 axis);
/// The shortest rotation that turns `from` into `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
/// Rotation whose +Z looks along forward with +Y as close to up as possible; identity for a zero forward.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
/// Normalised linear interpolation with t clamped; takes the short way.
Quat Lerp(Quat a, Quat b, float t);
Quat Slerp(Quat a, Quat b, float t);
/// a rotated toward b by at most maxDegrees.
Quat RotateTowards(Quat a, Quat b, float maxDegrees);
/// Angle between two rotations in degrees, 0..180.
float Angle(Quat a, Quat b);
Quat Inverse(Quat q);

// ---- matrices --------------------------------------------------------------------------------------------------
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
Vec3 TransformPoint(const Mat4& m, Vec3 p);
Vec3 TransformVector(const Mat4& m, Vec3 v);

}  // namespace lb
