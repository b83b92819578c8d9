#pragma once
// Internal: Bullet's dynamics world with contacts made ahead of time for fast bodies. Bullet only finds contacts
// within about 2 cm, so a body covering more than that in one step (a character falling onto the floor) sinks in
// by nearly its whole step before anything stops it. Each moving dynamic body's own shapes are swept along the
// step's motion first; every surface the sweep would reach becomes a contact at its present distance, which the
// solver lets the body close but not pass. (Bullet's own version sweeps a sphere about the centre of mass, which
// misses the ends of a standing capsule.)

#include <btBulletDynamicsCommon.h>

namespace lb::physics_detail {

class SweptDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  ~SweptDynamicsWorld() override;

 protected:
  void createPredictiveContacts(btScalar timeStep) override;

 private:
  void release();
  /// Stamps every object with a broadphase pair that has no contacts yet.
  void markOpenPairs();
  /// Whether the sweep can only meet what the body already touches: everything whose box meets the body's own
  /// broadphase box is paired with it (Bullet pairs boxes as they come to overlap, through our filter), so a
  /// sweep inside that box, by a body with no pair short of contact, finds nothing the solver does not stop.
  bool reachesNothingNew(const btRigidBody& body, const btConvexShape& shape, const btTransform& from,
                         const btTransform& to) const;
  void sweep(btRigidBody& body, const btConvexShape& shape, const btTransform& from, const btVector3& motion);
  // Ours, not Bullet's list of predictive manifolds: that one frees its memory every step.
  btAlignedObjectArray<btPersistentManifold*> _ahead;
  btManifoldArray _manifolds;
  int _stamp = 0;  ///< this step's mark on objects with a pair short of contact (their user index 2)
};

}  // namespace lb::physics_detail
