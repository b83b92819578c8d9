/*
 * Projects a point onto a line; both closest-point functions move along b - a by that parameter,
 * and only FindClosestToPath clamps it.
 */
#include "motor/path_util.hpp"

namespace lb::Util {

float FindDeltaPath(Vec3 a, Vec3 b, Vec3 p) {
  const Vec3 d = b - a;
  const float dd = glm::dot(d, d);
  return dd > 0 ? glm::dot(p - a, d) / dd : 0.0f;
}

Vec3 FindClosestToLine(Vec3 a, Vec3 b, Vec3 p) { return a + (b - a) * FindDeltaPath(a, b, p); }

Vec3 FindClosestToPath(Vec3 a, Vec3 b, Vec3 p) { return a + (b - a) * Clamp01(FindDeltaPath(a, b, p)); }

}  // namespace lb::Util
