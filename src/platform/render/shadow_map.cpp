#include "platform/render/shadow_map.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace lb {

namespace {
// How far toward the sun a caster may stand from the fitted box and still throw its shadow into it.
constexpr float kCasterReach = 60;
}  // namespace

ShadowFrame FitShadow(Vec3 eye, Vec3 forward, float fieldOfView, float aspect, float distance, Vec3 lightDirection,
                      int resolution) {
  ShadowFrame f;
  // The sphere around the slice of the view up to `distance`: its radius is the same whichever way the camera
  // turns, so the map's scale never changes while playing.
  const float halfHeight = distance * std::tan(fieldOfView * kDeg2Rad * 0.5f), halfWidth = halfHeight * aspect;
  const Vec3 center = eye + forward * (distance * 0.5f);
  const float radius = std::sqrt(distance * distance * 0.25f + halfHeight * halfHeight + halfWidth * halfWidth);

  const Vec3 up = std::abs(lightDirection.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  f.lightView = glm::lookAt(Vec3(0), lightDirection, up);
  const Vec3 c = Vec3(f.lightView * Vec4(center, 1));
  f.texel = 2 * radius / float(resolution);
  f.centerXY = Vec2(std::floor(c.x / f.texel) * f.texel, std::floor(c.y / f.texel) * f.texel);
  f.halfSize = radius;
  f.zNear = -c.z - radius - kCasterReach;
  f.zFar = -c.z + radius;
  const Mat4 projection = glm::ortho(f.centerXY.x - radius, f.centerXY.x + radius, f.centerXY.y - radius,
                                     f.centerXY.y + radius, f.zNear, f.zFar);
  f.lightViewProjection = projection * f.lightView;
  const Mat4 toTexture = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  f.shadowMatrix = toTexture * f.lightViewProjection;
  return f;
}

bool ShadowFrame::reaches(Vec3 center, float radius) const {
  const Vec3 p = Vec3(lightView * Vec4(center, 1));
  const float depth = -p.z;
  return std::abs(p.x - centerXY.x) <= halfSize + radius && std::abs(p.y - centerXY.y) <= halfSize + radius &&
         depth >= zNear - radius && depth <= zFar + radius;
}

}  // namespace lb
