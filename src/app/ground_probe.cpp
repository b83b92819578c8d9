/*
 * Builds the ray test that finds solid ground below a point. The returned callable keeps only a
 * reference to `physics`, and a miss leaves `point` and `normal` untouched.
 */
#include "app/ground_probe.hpp"

#include "platform/physics/physics_world.hpp"
#include "platform/physics/raycast_hit.hpp"

namespace lb {

GroundProbe SolidGroundProbe(PhysicsWorld& physics) {
  return [&physics](Vec3 origin, float maxDistance, Vec3& point, Vec3& normal) {
    RaycastHit hit;
    uint32_t mask = kDefaultRaycastMask & ~(1u << kLayerCharacter) & ~(1u << kLayerFallen);
    if (!physics.RaycastClosest(origin, Vec3(0, -1, 0), maxDistance, hit, mask)) return false;
    point = hit.point;
    normal = hit.normal;
    return true;
  };
}

}  // namespace lb
