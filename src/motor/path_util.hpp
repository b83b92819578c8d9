#pragma once
// Line and segment geometry for the path, on a line through a and b (a ≠ b).

#include "platform/math/math.hpp"

namespace lb {

namespace Util {
/// Parameter of p's projection on the line: 0 at a, 1 at b, unclamped. 0 when a = b.
float FindDeltaPath(Vec3 a, Vec3 b, Vec3 p);
/// The closest point to p on the infinite line through a and b (a when a = b).
Vec3 FindClosestToLine(Vec3 a, Vec3 b, Vec3 p);
/// The closest point to p on the segment a..b (a when a = b).
Vec3 FindClosestToPath(Vec3 a, Vec3 b, Vec3 p);
}  // namespace Util

}  // namespace lb
