// PhysicsWorld, part 2: ray casts and sphere overlaps. The broadphase names the candidates; each collider's
// solid is then tested exactly (shape_math), and hits go straight into the caller's buffer.
//
// A region gathered ahead (PrepareQueries) keeps the broadphase leaves inside it in the order Bullet's own walk
// of its two trees meets them (the second child first, the dynamic tree before the fixed one). A ray inside the
// region tests those leaves alone with Bullet's own box test: a node's box holds its children's, and the test
// only grows with the box, so a leaf passes exactly when Bullet's walk would reach and pass it. The hits and
// their order are the same; the walk from the root is skipped.

#include "platform/physics/physics_internal.hpp"

#include <algorithm>
#include <cmath>

namespace lb {

using namespace physics_detail;

namespace {

// Far enough for any level; keeps the broadphase's ray arithmetic finite for "no distance limit".
constexpr float kLongestRay = 1e6f;
// A ray counts as inside the gathered region only this far from its sides: far more than the rounding of the
// box test, so no leaf the ray passes lies outside the region.
constexpr float kRegionMargin = 0.05f;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Calls `fn` for each collider behind a broadphase proxy that the mask and the collision switch let through.
template <class Fn>
void forEachQueryable(const btCollisionObject* o, uint32_t mask, Fn&& fn) {
  auto visible = [mask](const ColliderEntry& c) {
    return (!c.body || c.body->rigidbody->detectCollisions) && (mask >> c.collider->gameObject().layer() & 1u);
  };
  if (o->getUserIndex() == kProxyBody) {
    for (const ColliderEntry* c : static_cast<const BodyEntry*>(o->getUserPointer())->colliders)
      if (!c->trigger() && visible(*c)) fn(*c);  // its triggers have proxies of their own
    return;
  }
  const auto& c = *static_cast<const ColliderEntry*>(o->getUserPointer());
  if (visible(c)) fn(c);
}

/// Writes every hit into the caller's buffer, or, given `closest`, keeps only the nearest solid (non-trigger) one.
struct RayGather : btBroadphaseRayCallback {
  RayGather(Vec3 origin, Vec3 dir, float reach, uint32_t mask) : origin(origin), dir(dir), reach(reach), mask(mask) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = reach;
  }
  bool process(const btBroadphaseProxy* proxy) override {
    forEachQueryable(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, [&](const ColliderEntry& c) {
      if (closest && c.trigger()) return;
      float distance;
      Vec3 normal;
      if (!rayEnters(c.world, origin, dir, reach, distance, normal)) return;
      RaycastHit hit{c.collider, origin + dir * distance, normal, distance};
      if (closest) {
        if (count == 0 || distance < closest->distance) *closest = hit;
        count = 1;
      } else if (count == capacity) {
        ++dropped;
      } else {
        hits[count++] = hit;
      }
    });
    return true;
  }
  Vec3 origin, dir;
  float reach;
  uint32_t mask;
  RaycastHit* hits = nullptr;
  RaycastHit* closest = nullptr;
  int capacity = 0, count = 0, dropped = 0;
};

struct SphereGather : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    forEachQueryable(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, [&](const ColliderEntry& c) {
      if (!sphereTouches(c.world, center, radius)) return;
      if (count == capacity) ++dropped;
      else results[count++] = c.collider;
    });
    return true;
  }
  Vec3 center;
  float radius;
  uint32_t mask;
  Collider** results;
  int capacity, count = 0, dropped = 0;
};

/// Appends the leaves of `tree` that touch `box`, in the order Bullet's ray walk meets them; false when there
/// are more than `capacity` in all.
bool gatherLeaves(const btDbvt& tree, const btDbvtAabbMm& box, std::vector<const btDbvtNode*>& stack,
                  const btDbvtNode** out, int capacity, int& count) {
  if (!tree.m_root) return true;
  stack.clear();
  stack.push_back(tree.m_root);
  while (!stack.empty()) {
    const btDbvtNode* node = stack.back();
    stack.pop_back();
    if (!Intersect(node->volume, box)) continue;
    if (node->isinternal()) {
      stack.push_back(node->childs[0]);
      stack.push_back(node->childs[1]);
    } else if (count == capacity) {
      return false;
    } else {
      out[count++] = node;
    }
  }
  return true;
}

}  // namespace

void PhysicsWorld::PrepareQueries(const Bounds& region) {
  Impl& I = *_impl;
  I.syncTransforms();
  I.regionChanges = ~0ull;
  if (!finite(region.center) || !finite(region.extents)) return;
  I.region = btDbvtAabbMm::FromMM(toBt(region.min()), toBt(region.max()));
  I.regionCount = 0;
  for (const btDbvt& tree : I.broadphase.m_sets)
    if (!gatherLeaves(tree, I.region, I.walkStack, I.regionLeaves.data(), Impl::kRegionCapacity, I.regionCount))
      return;  // crowded: rays there walk the trees
  I.regionChanges = I.changes;
}

bool PhysicsWorld::Impl::inRegion(Vec3 from, Vec3 to) const {
  if (regionChanges != changes) return false;
  const Vec3 lo = glm::min(from, to) - Vec3(kRegionMargin), hi = glm::max(from, to) + Vec3(kRegionMargin);
  const Vec3 mi = toVec(region.Mins()), mx = toVec(region.Maxs());
  return glm::all(glm::greaterThanEqual(lo, mi)) && glm::all(glm::lessThanEqual(hi, mx));
}

bool PhysicsWorld::castRay(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit* hits,
                           int capacity, RaycastHit* closest, int& count) {
  _lastDropped = 0;
  count = 0;
  float length = Length(direction);
  if (!(length > 0) || !std::isfinite(length) || !finite(origin) || !(maxDistance > 0)) return false;
  _impl->syncTransforms();
  Vec3 dir = direction / length;
  float reach = std::min(maxDistance, kLongestRay);
  RayGather gather(origin, dir, reach, layerMask);
  gather.hits = hits;
  gather.capacity = hits ? std::max(0, capacity) : 0;
  gather.closest = closest;
  const Vec3 to = origin + dir * reach;
  Impl& I = *_impl;
  if (I.inRegion(origin, to)) {
    const btVector3 from = toBt(origin);
    for (int i = 0; i < I.regionCount; ++i) {
      const btDbvtNode* leaf = I.regionLeaves[i];
      const btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
      btScalar tmin = 1;
      if (btRayAabb2(from, gather.m_rayDirectionInverse, gather.m_signs, bounds, tmin, 0, gather.m_lambda_max))
        gather.process(static_cast<const btBroadphaseProxy*>(leaf->data));
    }
  } else {
    I.broadphase.rayTest(toBt(origin), toBt(to), gather);
  }
  _lastDropped = gather.dropped;
  count = gather.count;
  return count > 0;
}

int PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hits, int capacity,
                          uint32_t layerMask) {
  int count;
  castRay(origin, direction, maxDistance, layerMask, hits, capacity, nullptr, count);
  return count;
}

bool PhysicsWorld::RaycastClosest(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask) {
  int count;
  return castRay(origin, direction, maxDistance, layerMask, nullptr, 0, &hit, count);
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, Collider** results, int capacity, uint32_t layerMask) {
  _lastDropped = 0;
  if (!finite(center) || !(radius >= 0) || !std::isfinite(radius)) return 0;
  _impl->syncTransforms();
  SphereGather gather;
  gather.center = center;
  gather.radius = radius;
  gather.mask = layerMask;
  gather.results = results;
  gather.capacity = results ? std::max(0, capacity) : 0;
  _impl->broadphase.aabbTest(toBt(center - Vec3(radius)), toBt(center + Vec3(radius)), gather);
  _lastDropped = gather.dropped;
  return gather.count;
}

GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }

Rigidbody* RaycastHit::rigidbody() const { return collider->attachedRigidbody(); }

Transform& RaycastHit::transform() const {
  Rigidbody* r = rigidbody();
  return r ? r->transform() : collider->transform();
}

}  // namespace lb
