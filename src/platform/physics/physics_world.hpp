#pragma once
// The physics world of a scene (a WorldService: `world.service<PhysicsWorld>()`), on Bullet.
//
// Each fixed step (after every FixedUpdate): field changes and hand-moved transforms are pushed in, one 0.02 s
// step runs, dynamic bodies' poses are written back into their transforms (parents before children), then
// trigger events are sent. Queries push hand-moved transforms in first, so they see the world as it stands.
//
// Trigger events (OnTriggerEnter / OnTriggerStay / OnTriggerExit) fire for a pair of colliders when at least one
// is a trigger, at least one belongs to a body (kinematic counts), they belong to different bodies, their layers
// collide in the world's LayerMatrix and both bodies detect collisions. Enter on the first step they overlap,
// stay on every later step, exit on the first step they do not, or at once when either collider leaves the
// physics world while inside. Each side's handlers get the other collider: those of the collider's object and,
// for a collider on a child of its body, those of the body's object too. As for named messages, components
// with trigger hooks on active objects receive them even while disabled. Handlers may create, destroy, enable
// and disable anything, and may run queries.
//
// Contacts: the LayerMatrix filters pairs of bodies and static colliders; a contact's friction is the smaller
// of the two colliders' `friction`; no bounce.

#include "platform/core/layers.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/bounds.hpp"
#include "platform/physics/raycast_hit.hpp"

#include <cstdint>
#include <memory>

namespace lb {

class Collider;
class HingeJoint;
class Rigidbody;

class PhysicsWorld : public WorldService {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  /// Every collider the ray enters within `maxDistance` units (infinity allowed), triggers included, in the order
  /// the broadphase finds them (not sorted by distance). A collider the ray starts inside is not hit. Writes at
  /// most `capacity` hits into `hits` (extra ones are dropped, see `lastQueryDropped`); returns how many.
  /// `direction` need not be unit length; a zero direction hits nothing. Allocates nothing.
  int Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hits, int capacity,
              uint32_t layerMask = kDefaultRaycastMask);
  /// The nearest solid (non-trigger) collider the ray enters, for engine tools such as shadow placement (game
  /// code walks all hits instead). False, leaving `hit` as it was, when there is none.
  bool RaycastClosest(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                      uint32_t layerMask = kDefaultRaycastMask);
  /// Every collider touching the sphere (triggers included), broadphase order, at most `capacity` written into
  /// `results`; returns how many. Pointers are transient (valid until the collider is destroyed).
  int OverlapSphere(Vec3 center, float radius, Collider** results, int capacity,
                    uint32_t layerMask = kDefaultRaycastMask);
  /// Gathers what lies in `region` (world units) ahead of several ray casts inside it, such as one character's
  /// probes: until anything in the physics world changes, a cast lying inside the region tests only what was
  /// gathered, with the same hits in the same order as a cast through the whole world. Casts reaching outside
  /// it, and every cast once the world changed, walk the whole world as before. Allocates nothing once warm.
  void PrepareQueries(const Bounds& region);
  /// How many hits or colliders the last query found beyond its buffer.
  int lastQueryDropped() const { return _lastDropped; }

  /// Units/s², (0, −9.81, 0) by default; bodies with `useGravity` fall with it.
  Vec3 gravity() const;
  void setGravity(Vec3 g);

  /// Pushes hand-moved transforms into the simulation now (queries and steps do this themselves).
  void SyncTransforms();
  /// Pushes component field changes and transforms into the simulation now (steps do this themselves).
  void ApplyChanges();

  struct Stats {
    int bodies = 0;
    int colliders = 0;
    int triggerPairs = 0;  ///< pairs overlapping after the last step
    int joints = 0;        ///< hinges built
  };
  Stats stats() const;

  /// One fixed step: changes in, a 0.02 s Bullet step, poses out, trigger events. Called by the world.
  void fixedStep() override;

 private:
  struct Impl;
  friend class Collider;
  friend class Rigidbody;
  friend class HingeJoint;
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addBody(Rigidbody& b);
  void removeBody(Rigidbody& b);
  void addJoint(HingeJoint& j);
  void removeJoint(HingeJoint& j);
  bool castRay(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit* hits, int capacity,
               RaycastHit* closest, int& count);

  std::unique_ptr<Impl> _impl;
  int _lastDropped = 0;
};

}  // namespace lb
