// Contacts ahead of time for bodies that would cover more than Bullet's contact reach in one step (see
// physics_sweep.hpp).

#include "platform/physics/physics_sweep.hpp"

#include "platform/physics/physics_internal.hpp"

#include <algorithm>
#include <array>

namespace lb::physics_detail {

namespace {

constexpr btScalar kContactReach = 0.02f;  // Bullet's own contacts start this close; slower bodies need no sweep
constexpr int kMaxAhead = 4;                // surfaces one body is stopped at per step
constexpr float kUnknownFriction = 0.6f;
constexpr btScalar kWalkRounding = 1e-3f;  // far above the rounding of a tree walk's box tests

float frictionOf(const btCollisionShape* shape) {
  const auto* e = static_cast<const ColliderEntry*>(shape->getUserPointer());
  return e ? e->applied.friction : kUnknownFriction;
}

bool hasContacts(const btBroadphasePair& pair, btManifoldArray& manifolds) {
  if (!pair.m_algorithm) return false;
  manifolds.resize(0);
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i)
    if (manifolds[i]->getNumContacts() > 0) return true;
  return false;
}

/// The earliest reach of every solid surface the swept shape moves toward, one per object.
struct Ahead : btCollisionWorld::ConvexResultCallback {
  struct Found {
    const btCollisionObject* object;
    btVector3 normal, point;  // the surface's, at the moment of reach
    btScalar fraction;
  };
  btRigidBody& self;
  btVector3 motion;
  btOverlappingPairCache* pairs;
  btOverlapFilterCallback* filter;
  btManifoldArray& manifolds;  // scratch, kept by the world so that it is not allocated again
  std::array<Found, kMaxAhead> found{};
  int count = 0;

  Ahead(btRigidBody& self, const btVector3& motion, btOverlappingPairCache* pairs, btManifoldArray& manifolds)
      : self(self), motion(motion), pairs(pairs), filter(pairs->getOverlapFilterCallback()), manifolds(manifolds) {
    m_collisionFilterGroup = self.getBroadphaseHandle()->m_collisionFilterGroup;
    m_collisionFilterMask = self.getBroadphaseHandle()->m_collisionFilterMask;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == &self || !other->hasContactResponse() || !ConvexResultCallback::needsCollision(proxy)) return false;
    if (filter && !filter->needBroadphaseCollision(self.getBroadphaseHandle(), proxy)) return false;
    return !touching(proxy);
  }

  /// Whether Bullet already keeps contacts between the body and that object: it stops the body there itself.
  bool touching(btBroadphaseProxy* proxy) const {
    btBroadphasePair* pair = pairs->findPair(self.getBroadphaseHandle(), proxy);
    return pair && hasContacts(*pair, manifolds);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btMatrix3x3& basis = r.m_hitCollisionObject->getWorldTransform().getBasis();
    const btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal : basis * r.m_hitNormalLocal;
    if (normal.dot(motion) >= 0) return m_closestHitFraction;  // sliding along or leaving it: nothing to stop
    Found* slot = std::find_if(found.begin(), found.begin() + count,
                               [&](const Found& f) { return f.object == r.m_hitCollisionObject; });
    if (slot == found.begin() + count) {
      if (count == kMaxAhead) return m_closestHitFraction;
      ++count;
    } else if (slot->fraction <= r.m_hitFraction) {
      return m_closestHitFraction;
    }
    *slot = {r.m_hitCollisionObject, normal, r.m_hitPointLocal, r.m_hitFraction};
    return m_closestHitFraction;  // unchanged: every other surface is still of interest
  }
};

}  // namespace

SweptDynamicsWorld::~SweptDynamicsWorld() { release(); }

void SweptDynamicsWorld::release() {
  for (int i = 0; i < _ahead.size(); ++i) m_dispatcher1->releaseManifold(_ahead[i]);
  _ahead.resize(0);  // keeps the room
}

void SweptDynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);  // Bullet's own, for bodies with its CCD set
  release();
  markOpenPairs();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (body.isStaticOrKinematicObject() || !body.hasContactResponse() || !body.getBroadphaseHandle()) continue;
    btTransform predicted;
    body.predictIntegratedTransform(timeStep, predicted);
    const btVector3 motion = predicted.getOrigin() - body.getWorldTransform().getOrigin();
    if (motion.length2() <= kContactReach * kContactReach) continue;
    const btCollisionShape* shape = body.getCollisionShape();
    if (shape->isCompound()) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int c = 0; c < compound->getNumChildShapes(); ++c)
        sweep(body, *static_cast<const btConvexShape*>(compound->getChildShape(c)),
              body.getWorldTransform() * compound->getChildTransform(c), motion);
    } else if (shape->isConvex()) {
      sweep(body, *static_cast<const btConvexShape*>(shape), body.getWorldTransform(), motion);
    }
  }
}

void SweptDynamicsWorld::markOpenPairs() {
  ++_stamp;
  btBroadphasePairArray& pairs = getBroadphase()->getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    const btBroadphasePair& p = pairs[i];
    if (hasContacts(p, _manifolds)) continue;
    static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject)->setUserIndex2(_stamp);
    static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject)->setUserIndex2(_stamp);
  }
}

bool SweptDynamicsWorld::reachesNothingNew(const btRigidBody& body, const btConvexShape& shape,
                                           const btTransform& from, const btTransform& to) const {
  if (body.getUserIndex2() == _stamp) return false;
  // The box the sweep's walk of the trees covers, worked out as Bullet's sweep does (its own shape's box turning
  // along, swept from one end to the other), and a little more for the rounding of that walk's box tests.
  btVector3 linear, angular;
  btTransformUtil::calculateVelocity(from, to, 1.0f, linear, angular);
  btTransform turn = btTransform::getIdentity();
  turn.setRotation(from.getRotation());
  btVector3 lo, hi;
  shape.calculateTemporalAabb(turn, btVector3(0, 0, 0), angular, 1.0f, lo, hi);
  btVector3 low = from.getOrigin(), high = from.getOrigin();
  low.setMin(to.getOrigin());
  high.setMax(to.getOrigin());
  low += lo - btVector3(kWalkRounding, kWalkRounding, kWalkRounding);
  high += hi + btVector3(kWalkRounding, kWalkRounding, kWalkRounding);
  const btDbvtVolume& own = static_cast<const btDbvtProxy*>(body.getBroadphaseHandle())->leaf->volume;
  for (int k = 0; k < 3; ++k)
    if (low[k] < own.Mins()[k] || high[k] > own.Maxs()[k]) return false;
  return true;
}

void SweptDynamicsWorld::sweep(btRigidBody& body, const btConvexShape& shape, const btTransform& from,
                               const btVector3& motion) {
  btTransform to = from;
  to.setOrigin(from.getOrigin() + motion);
  if (reachesNothingNew(body, shape, from, to)) return;
  Ahead ahead(body, motion, getBroadphase()->getOverlappingPairCache(), _manifolds);
  convexSweepTest(&shape, from, to, ahead);
  for (int k = 0; k < ahead.count; ++k) {
    const Ahead::Found& f = ahead.found[k];
    const btVector3 onB = f.point;
    const btVector3 onA = f.point - motion * f.fraction;  // that point of the body, now
    const btScalar distance = (onA - onB).dot(f.normal);
    btPersistentManifold* manifold = m_dispatcher1->getNewManifold(&body, f.object);
    _ahead.push_back(manifold);
    btManifoldPoint point(body.getWorldTransform().invXform(onA), f.object->getWorldTransform().invXform(onB),
                          f.normal, distance);
    btManifoldPoint& added = manifold->getContactPoint(manifold->addManifoldPoint(point, true));
    added.m_positionWorldOnA = onA;
    added.m_positionWorldOnB = onB;
    added.m_combinedRestitution = 0;
    added.m_combinedFriction = std::min(frictionOf(&shape), frictionOf(f.object->getCollisionShape()));
  }
}

}  // namespace lb::physics_detail
