#pragma once
// Internal: what the physics world keeps per body, collider and joint, and its Bullet objects. Only the physics
// .cpp files include this (it pulls in Bullet).
//
// Representation: a body is one btRigidBody whose shape is a compound of its solid colliders (or an empty shape
// when it has none), with its frame at the centre of mass. Static colliders and every trigger are their own
// btCollisionObject; triggers never make Bullet pairs (the trigger pass tests them itself), they are in the
// broadphase so that queries and the trigger pass find them.

#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/physics_sweep.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/shape_math.hpp"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

namespace lb::physics_detail {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

/// What a broadphase proxy's collision object stands for (its user index); the user pointer is the entry.
enum ProxyKind : int { kProxyBody = 1, kProxyStatic = 2, kProxyTrigger = 3 };

/// The collider fields the simulation was last built from.
struct ColliderParams {
  Vec3 center{0};
  Vec3 size{0};
  float radius = 0, height = 0, friction = 0;
  int direction = 0;
  bool isTrigger = false;
  friend bool operator==(const ColliderParams&, const ColliderParams&) = default;
};

struct BodyParams {
  float mass = 0, drag = 0, angularDrag = 0;
  bool useGravity = false, isKinematic = false, detectCollisions = false, freezeRotation = false;
  friend bool operator==(const BodyParams&, const BodyParams&) = default;
};

struct BodyEntry;

/// What a collider's fit in its body was last worked out from. A change reaching the body's transform reaches
/// the collider's too (every change is passed on to every watch below it, once), so when both versions grew by
/// the same amount since, only the body or something above it moved and the fit still holds. (A pose set
/// silently is announced at the changed transform itself: animators announce their topmost changed bone.)
struct FitSource {
  uint64_t version = 0, bodyVersion = 0;
  Vec3 bodyScale{0};
  FitFields fields;
};

/// Entries owned in id order with O(1) removal: a removed one leaves a hole that a later compaction closes,
/// keeping the order. Each entry knows its `slot`. Iterating yields the live entries (`Entry&`), in id order.
template <class Entry>
struct EntryList {
  std::vector<std::unique_ptr<Entry>> all;
  size_t live = 0;

  struct Iterator {
    typename std::vector<std::unique_ptr<Entry>>::const_iterator at, end;
    void skipHoles() {
      while (at != end && !*at) ++at;
    }
    Entry& operator*() const { return **at; }
    Iterator& operator++() {
      ++at;
      skipHoles();
      return *this;
    }
    bool operator!=(const Iterator& o) const { return at != o.at; }
  };
  Iterator begin() const {
    Iterator i{all.begin(), all.end()};
    i.skipHoles();
    return i;
  }
  Iterator end() const { return {all.end(), all.end()}; }
  size_t size() const { return live; }

  void add(std::unique_ptr<Entry> e) {
    e->slot = all.size();
    all.push_back(std::move(e));
    ++live;
  }
  /// Frees the entry; nothing may point at it any more.
  void remove(Entry& e) {
    all[e.slot].reset();
    --live;
    if (all.size() > 2 * live + 64) compact();
  }
  void compact() {
    size_t out = 0;
    for (auto& p : all)
      if (p) {
        p->slot = out;
        all[out++] = std::move(p);
      }
    all.resize(out);
  }
};

/// Queued in PhysicsWorld::Impl::movedColliders when its transform moves.
struct ColliderEntry : TransformWatch {
  Collider* collider = nullptr;
  Transform* transform = nullptr;
  uint32_t id = 0;            ///< registration order: pair keys and every walk use it, for determinism
  size_t slot = 0;            ///< index in PhysicsWorld::Impl::colliders
  BodyEntry* body = nullptr;  ///< owner; nullptr = static
  bool detached = false;      ///< its body left while its object is on the way out: no presence until removed
  ColliderParams applied;
  ShapeFit local;             ///< in the body's frame (its object's position and rotation), or the world's
  ShapeFit world;             ///< in the world, as of the last sync
  ShapeFit built;             ///< the local fit `shape` was made from (its dimensions may lag by a tolerance)
  FitSource fitSource;        ///< what `local` was worked out from, when in a body
  // Collider::bounds() as last worked out, good while the transform's version and the fields stay (the watch
  // above makes every change of the world pose grow the version).
  uint64_t boundsVersion = 0;
  FitFields boundsFields;
  Bounds bounds;
  std::unique_ptr<btConvexInternalShape> shape;  ///< sized in world units; its user pointer is this entry
  std::unique_ptr<btCollisionObject> object;     ///< own Bullet object (static or trigger colliders)
  int layer = 0;
  bool reportedBadFields = false;

  bool trigger() const { return applied.isTrigger; }
};

/// Queued in PhysicsWorld::Impl::movedBodies when its transform moves.
struct BodyEntry : TransformWatch {
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
  uint32_t id = 0;
  size_t slot = 0;       ///< index in PhysicsWorld::Impl::bodies
  size_t writeSlot = 0;  ///< index in PhysicsWorld::Impl::writeOrder
  BodyParams applied;
  btCompoundShape compound{false};  // no inner tree: ray and overlap walks over it would allocate
  btEmptyShape empty;
  std::unique_ptr<btRigidBody> rb;
  std::vector<ColliderEntry*> colliders;  ///< solids and triggers, by id
  Vec3 com{0};                            ///< centre of mass in the body's frame
  Vec3 unitInertia{0.1f};                 ///< principal moments for a mass of 1, in the body's frame
  int depth = 0;                          ///< ancestors in the hierarchy: poses are written parents first
  Vec3 writtenPosition{0};
  Quat writtenRotation{1, 0, 0, 0};
  bool reportedBadFields = false;

  bool dynamic() const { return !applied.isKinematic; }
  bool solid() const { return applied.detectCollisions; }
};

struct JointEntry {
  HingeJoint* joint = nullptr;
  uint32_t id = 0;
  BodyEntry* a = nullptr;  ///< own body, while built
  BodyEntry* b = nullptr;  ///< connected body, while built (nullptr: the world)
  std::unique_ptr<btHingeConstraint> constraint;
};

struct TriggerPair {
  uint64_t key;  ///< smaller collider id in the high half
  HandleId a, b;
  bool announced = false;  ///< its enter went out (a pair that never entered never exits)
  friend bool operator<(const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; }
};

enum class TriggerEvent : uint8_t { Enter, Stay, Exit };

struct TriggerEventRec {
  TriggerPair pair;
  TriggerEvent kind;
};

/// Sends one trigger event to `self`'s side: the handlers on its object and, when different, on `selfBody`.
void sendTriggerEvent(TriggerEvent kind, Collider& self, GameObject* selfBody, Collider& other);
/// The object of the body a collider belongs to, or nullptr.
GameObject* bodyObjectOf(const Collider& c);
/// The collider behind a handle, or nullptr once it is gone.
Collider* resolveCollider(HandleId id);

/// Keeps Bullet from pairing what must not touch: triggers, two unmoved things, ignored layers, bodies with
/// collisions off.
struct PairFilter : btOverlapFilterCallback {
  const LayerMatrix* layers = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace lb::physics_detail

namespace lb {

struct PhysicsWorld::Impl {
  explicit Impl(World& w);

  World& world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  physics_detail::SweptDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  physics_detail::PairFilter filter;
  LayerMatrix appliedLayers;

  // By id, so every walk (and what Bullet is told, in that order) is the same run after run. A removed entry
  // leaves nullptr in its slot until enough holes pile up to close them: removal is O(1), order is kept.
  physics_detail::EntryList<physics_detail::BodyEntry> bodies;
  physics_detail::EntryList<physics_detail::ColliderEntry> colliders;
  std::vector<std::unique_ptr<physics_detail::JointEntry>> joints;  // by id
  std::vector<physics_detail::BodyEntry*> writeOrder;               // parents first; nullptr: removed
  bool writeOrderDirty = false;

  // Transforms that changed since the last sync queue their entries here (TransformWatch): a sync visits only
  // those, in id order.
  std::vector<TransformWatch*> movedBodies, movedColliders;
  std::vector<physics_detail::BodyEntry*> syncingBodies;
  std::vector<physics_detail::ColliderEntry*> syncingColliders;
  uint64_t syncedHierarchy = 0;  ///< the world's re-parenting count at the last sync
  uint32_t nextId = 1;

  // The broadphase leaves in a region gathered by PhysicsWorld::PrepareQueries, in the order a walk of the
  // trees meets them; valid while `changes` is what it was then. `changes` counts everything that may touch the
  // broadphase (syncs that moved something, steps, entries coming and going, field changes).
  static constexpr int kRegionCapacity = 64;
  uint64_t changes = 0;
  uint64_t regionChanges = ~0ull;
  btDbvtAabbMm region;
  std::array<const btDbvtNode*, kRegionCapacity> regionLeaves{};
  int regionCount = 0;
  std::vector<const btDbvtNode*> walkStack;  // scratch of the gathering walk, kept so it is not allocated again

  // Trigger pass scratch, kept between steps so a steady step allocates nothing.
  std::vector<physics_detail::TriggerPair> pairs;  // overlapping after the last step, sorted
  std::vector<physics_detail::TriggerPair> found;
  std::vector<physics_detail::TriggerEventRec> events;
  std::vector<const btCollisionObject*> candidates;
  // The announced pairs of colliders being removed, waiting for their exits; a handler removing another collider
  // stacks that one's pairs above and takes them off again before the first goes on.
  static constexpr size_t kLeavingRoom = 64;  // made at once: removals nest while handlers run
  std::vector<physics_detail::TriggerPair> leaving;

  // ---- entries (physics_world.cpp) ----
  physics_detail::BodyEntry* nearestBody(GameObject& object) const;
  bool shapesMass(const physics_detail::ColliderEntry& e) const;
  void attach(physics_detail::ColliderEntry& e, physics_detail::BodyEntry* owner);
  void detach(physics_detail::ColliderEntry& e);
  void rebuildShape(physics_detail::ColliderEntry& e);
  void refreshBody(physics_detail::BodyEntry& b);
  void applyBodyParams(physics_detail::BodyEntry& b, const physics_detail::BodyParams& p);
  void refilter(btCollisionObject& object);
  void placeColliders(physics_detail::BodyEntry& b, Vec3 position, Quat rotation);
  void placeObject(physics_detail::ColliderEntry& e);
  void refit(physics_detail::ColliderEntry& e);
  /// The collider's fit in its body's frame, worked out afresh (and what it was worked out from kept).
  physics_detail::ShapeFit fitInBody(physics_detail::ColliderEntry& e, const physics_detail::BodyEntry& b);
  void applyDynamics(physics_detail::BodyEntry& b);
  void bodyFrame(const physics_detail::BodyEntry& b, Vec3& position, Quat& rotation) const;
  void removeBodyEntry(physics_detail::BodyEntry& b);
  void buildJoint(physics_detail::JointEntry& j);
  void tearDownJoint(physics_detail::JointEntry& j);
  /// The entry is in step with its transform as it stands: it leaves its queue, and only a later change of the
  /// transform (or of a parent) queues it again.
  void remember(physics_detail::BodyEntry& b);
  void remember(physics_detail::ColliderEntry& e);
  void syncTransforms();
  /// Whether a ray from `from` to `to` lies inside the gathered region (it then tests only its leaves).
  bool inRegion(Vec3 from, Vec3 to) const;
  void syncBody(physics_detail::BodyEntry& b, bool reparented);
  void syncCollider(physics_detail::ColliderEntry& e, bool reparented);
  void applyChanges();
  void writeBack();

  // ---- trigger pass (physics_triggers.cpp) ----
  void findTriggerPairs();
  void sendTriggerEvents();
  /// Takes every pair `id` is in out of `pairs`; the announced ones go to `out` (for leave events).
  void takePairsOf(uint32_t id, std::vector<physics_detail::TriggerPair>& out);
};

}  // namespace lb
