// PhysicsWorld, part 1: the entries behind bodies, colliders and joints, pushing changes into Bullet, the step
// and writing poses back. Queries are in physics_queries.cpp, the trigger pass in physics_triggers.cpp.
//
//   [params]      reading and checking component fields
//   [filter]      which Bullet pairs may touch; contact friction
//   [world]       construction, gravity, stats, the fixed step
//   [colliders]   adding, removing, attaching to bodies, shapes
//   [bodies]      adding, removing, mass properties, dynamics flags
//   [joints]      hinges
//   [sync]        hand-moved transforms and field changes in, poses out

#include "platform/core/finite_guard.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_internal.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lb {

using namespace physics_detail;

namespace {

constexpr float kDefaultFriction = 0.6f;
constexpr float kMinimumMass = 1e-7f;
constexpr float kGravity = -9.81f;
constexpr float kJointErrorReduction = 0.8f;

// ---- [params] ----------------------------------------------------------------------------------------------------

std::string describeOwner(const Component& c) {
  return c.componentType().name + " on \"" + c.gameObject().name() + "\"";
}

float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }
Vec3 finiteOrZero(Vec3 v) { return {finiteOrZero(v.x), finiteOrZero(v.y), finiteOrZero(v.z)}; }

// Non-finite numbers read as 0 here (and in the shape fit), so a broken value is reported once, not every step.
ColliderParams readParams(const Collider& c) {
  ColliderParams p;
  p.isTrigger = c.isTrigger;
  p.friction = std::isfinite(c.friction) ? std::max(0.0f, c.friction) : kDefaultFriction;
  if (c.shapeKind() == ColliderShape::Capsule) {
    const auto& cc = static_cast<const CapsuleCollider&>(c);
    p.center = finiteOrZero(cc.center);
    p.radius = finiteOrZero(cc.radius);
    p.height = finiteOrZero(cc.height);
    p.direction = cc.direction;
  } else {
    const auto& b = static_cast<const BoxCollider&>(c);
    p.center = finiteOrZero(b.center);
    p.size = finiteOrZero(b.size);
  }
  return p;
}

float sanitizedMass(float mass) { return std::isfinite(mass) ? std::max(kMinimumMass, mass) : 1.0f; }

BodyParams readParams(const Rigidbody& r) {
  BodyParams p;
  p.mass = sanitizedMass(r.mass);
  p.drag = std::isfinite(r.drag) ? std::max(0.0f, r.drag) : 0.0f;
  p.angularDrag = std::isfinite(r.angularDrag) ? std::max(0.0f, r.angularDrag) : 0.0f;
  p.useGravity = r.useGravity;
  p.isKinematic = r.isKinematic;
  p.detectCollisions = r.detectCollisions;
  p.freezeRotation = r.freezeRotation;
  return p;
}

// Reported when a field turns bad, once, not on every step it stays bad.
void checkFields(const Rigidbody& r, bool& reported) {
  bool bad = !std::isfinite(r.mass) || !std::isfinite(r.drag) || !std::isfinite(r.angularDrag);
  if (bad && !reported)
    Log::Error(describeOwner(r) + ": mass, drag and angularDrag must be finite numbers; using 1, 0 and 0");
  reported = bad;
}

void checkFields(const Collider& c, bool& reported) {
  bool bad = !hasFiniteFields(c) || !std::isfinite(c.friction);
  if (bad && !reported)
    Log::Error(describeOwner(c) + ": a size or the friction is not a finite number; it counts as 0 (friction 0.6)");
  reported = bad;
}

// Our drag scales the velocity by 1 / (1 + drag·dt) per step; Bullet's damping d scales it by (1 − d)^dt.
float bulletDamping(float drag) {
  if (!(drag > 0)) return 0;
  const float dt = Time::kFixedDeltaTime;
  float perStep = 1.0f / (1.0f + drag * dt);
  return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

int depthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

/// a × b four lanes at a time, each element summed in glm's order (so bit for bit glm's product): a crowd's
/// weapons multiply their bone chains every frame.
Mat4 multiply(const Mat4& a, const Mat4& b) {
  using Lanes = float __attribute__((vector_size(16)));
  Lanes col[4];
  std::memcpy(col, &a, sizeof col);
  Mat4 r;
  for (int j = 0; j < 4; ++j) {
    Lanes sum = col[0] * b[j][0] + col[1] * b[j][1];
    sum = sum + col[2] * b[j][2];
    sum = sum + col[3] * b[j][3];
    std::memcpy(&r[j], &sum, sizeof sum);
  }
  return r;
}

/// The collider object's local space in its body's frame: the hierarchy between them, and the body's scale.
Mat4 relativeMatrix(const Transform& collider, const Transform& body) {
  Mat4 m(1);
  for (const Transform* t = &collider; t && t != &body; t = t->parent())
    m = multiply(TRS(t->localPosition(), t->localRotation(), t->localScale()), m);
  return multiply(glm::scale(Mat4(1), body.lossyScale()), m);
}

/// Whether the collider's fit in its body still holds: nothing between them, the body's scale or the fields
/// changed since it was worked out (see FitSource). Cheaper than the chain of matrices it saves.
bool fitHolds(const ColliderEntry& e, const BodyEntry& b) {
  const FitSource& s = e.fitSource;
  return e.transform->version() - s.version == b.transform->version() - s.bodyVersion &&
         sameBits(b.transform->lossyScale(), s.bodyScale) && sameBits(fitFieldsOf(*e.collider), s.fields);
}

/// Active itself and not below anything on the way out (a parent being deactivated or destroyed).
bool staysActive(GameObject& o) {
  for (Transform* t = &o.transform(); t; t = t->parent())
    if (!t->gameObject().activeInHierarchy()) return false;
  return true;
}

// ---- [filter] ----------------------------------------------------------------------------------------------------

float frictionOf(const btCollisionObjectWrapper* w) {
  const auto* e = static_cast<const ColliderEntry*>(w->getCollisionShape()->getUserPointer());
  return e ? e->applied.friction : kDefaultFriction;
}

// Bullet calls this for every contact point it adds or refreshes on our objects (all carry the
// custom-material flag); on a compound the wrapper holds the child's shape, so each collider keeps its own.
bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
  // The smaller friction wins: a frictionless capsule slides along any wall (an average would make it stick).
  cp.m_combinedFriction = std::min(frictionOf(w0), frictionOf(w1));
  cp.m_combinedRestitution = 0;
  return true;
}

template <class Fn>
bool anySolid(const btCollisionObject* o, Fn&& fn) {
  if (o->getUserIndex() == kProxyBody) {
    for (const ColliderEntry* c : static_cast<const BodyEntry*>(o->getUserPointer())->colliders)
      if (!c->trigger() && fn(*c)) return true;
    return false;
  }
  return fn(*static_cast<const ColliderEntry*>(o->getUserPointer()));
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  int k0 = o0->getUserIndex(), k1 = o1->getUserIndex();
  if (k0 == kProxyTrigger || k1 == kProxyTrigger) return false;  // the trigger pass handles those
  const BodyEntry* b0 = k0 == kProxyBody ? static_cast<const BodyEntry*>(o0->getUserPointer()) : nullptr;
  const BodyEntry* b1 = k1 == kProxyBody ? static_cast<const BodyEntry*>(o1->getUserPointer()) : nullptr;
  if (!(b0 && b0->dynamic()) && !(b1 && b1->dynamic())) return false;
  if ((b0 && !b0->solid()) || (b1 && !b1->solid())) return false;
  return anySolid(o0, [&](const ColliderEntry& c0) {
    return anySolid(o1, [&](const ColliderEntry& c1) { return layers->Collides(c0.layer, c1.layer); });
  });
}

// ---- [world] -----------------------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(World& w) : world(w), appliedLayers(w.layers()) {
  dynamics.setGravity(btVector3(0, kGravity, 0));
  // Every overlap is pushed apart by moving the bodies, never by giving them speed: Bullet's default turns
  // shallow overlaps (under 4 cm) into a push velocity that outlives the overlap, so a body that nothing else
  // slows down (a character resting without gravity) kept drifting away from what it had touched.
  dynamics.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
  filter.layers = &appliedLayers;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  gContactAddedCallback = &combineMaterials;
  leaving.reserve(kLeavingRoom);
}

PhysicsWorld::PhysicsWorld(World& world) : _impl(std::make_unique<Impl>(world)) {}

PhysicsWorld::~PhysicsWorld() {
  // The world destroys its objects before its services, so this is normally empty already.
  Impl& I = *_impl;
  for (auto& j : I.joints) {
    I.tearDownJoint(*j);
    j->joint->_entry = nullptr;
  }
  for (ColliderEntry& c : I.colliders) {
    if (c.object) I.dynamics.removeCollisionObject(c.object.get());
    c.transform->removeWatch(c);
    c.collider->_entry = nullptr;
  }
  for (BodyEntry& b : I.bodies) {
    I.dynamics.removeRigidBody(b.rb.get());
    b.transform->removeWatch(b);
    b.rigidbody->_entry = nullptr;
  }
}

Vec3 PhysicsWorld::gravity() const { return toVec(_impl->dynamics.getGravity()); }

void PhysicsWorld::setGravity(Vec3 g) {
  ++_impl->changes;
  _impl->dynamics.setGravity(toBt(g));
  for (BodyEntry& b : _impl->bodies) _impl->applyDynamics(b);
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
  Stats s;
  s.bodies = static_cast<int>(_impl->bodies.size());
  s.colliders = static_cast<int>(_impl->colliders.size());
  s.triggerPairs = static_cast<int>(_impl->pairs.size());
  for (const auto& j : _impl->joints) s.joints += j->constraint != nullptr;
  return s;
}

void PhysicsWorld::SyncTransforms() { _impl->syncTransforms(); }
void PhysicsWorld::ApplyChanges() { _impl->applyChanges(); }

void PhysicsWorld::fixedStep() {
  Impl& I = *_impl;
  ++I.changes;
  I.applyChanges();
  for (auto& j : I.joints)
    if (!j->constraint) I.buildJoint(*j);
  // maxSubSteps 0: exactly one step of the given length, no interpolation.
  I.dynamics.stepSimulation(Time::kFixedDeltaTime, 0);
  I.writeBack();
  I.findTriggerPairs();
  I.sendTriggerEvents();
}

// ---- [colliders] -------------------------------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
  if (c._entry) return;
  Impl& I = *_impl;
  ++I.changes;
  auto owned = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *owned;
  e.collider = &c;
  e.transform = &c.transform();
  e.id = I.nextId++;
  e.queue = &I.movedColliders;
  e.transform->addWatch(e);
  c._entry = &e;
  I.colliders.add(std::move(owned));
  checkFields(c, e.reportedBadFields);
  I.attach(e, I.nearestBody(c.gameObject()));
}

void PhysicsWorld::removeCollider(Collider& c) {
  ColliderEntry* e = c._entry;
  if (!e) return;
  Impl& I = *_impl;
  ++I.changes;
  GameObject* bodyObject = bodyObjectOf(c);
  const size_t first = I.leaving.size();
  I.takePairsOf(e->id, I.leaving);
  const size_t end = I.leaving.size();
  if (!e->detached) I.detach(*e);
  c._entry = nullptr;
  e->transform->removeWatch(*e);
  I.colliders.remove(*e);
  // Sent after it is gone, so handlers see the world without it. By index and copied: a handler removing another
  // collider grows the list (and takes its part off again).
  for (size_t i = first; i < end; ++i) {
    const TriggerPair p = I.leaving[i];
    Collider* other = resolveCollider(p.a == c.handle() ? p.b : p.a);
    if (!other) continue;
    sendTriggerEvent(TriggerEvent::Exit, c, bodyObject, *other);
    sendTriggerEvent(TriggerEvent::Exit, *other, bodyObjectOf(*other), c);
  }
  I.leaving.resize(first);
}

/// Whether the collider counts for its body's mass: solids do; triggers only on a body without solids.
bool PhysicsWorld::Impl::shapesMass(const ColliderEntry& e) const {
  if (!e.trigger()) return true;
  return e.body && std::none_of(e.body->colliders.begin(), e.body->colliders.end(),
                                [](const ColliderEntry* c) { return !c->trigger(); });
}

BodyEntry* PhysicsWorld::Impl::nearestBody(GameObject& object) const {
  for (Transform* t = &object.transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject().components())
      if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && r->_entry) return r->_entry;
  return nullptr;
}

void PhysicsWorld::Impl::attach(ColliderEntry& e, BodyEntry* owner) {
  Collider& c = *e.collider;
  e.body = owner;
  e.detached = false;
  e.applied = readParams(c);
  e.layer = c.gameObject().layer();
  remember(e);
  if (owner) {
    e.local = fitInBody(e, *owner);
    Vec3 p;
    Quat q;
    bodyFrame(*owner, p, q);
    e.world = placed(e.local, p, q);
  } else {
    e.local = e.world = fitCollider(c, e.transform->localToWorld());
  }
  e.shape.reset();  // nothing holds it now: it was taken out of its last body or object before
  rebuildShape(e);
  if (!owner || e.trigger()) {
    e.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *e.object;
    o.setCollisionShape(e.shape.get());
    o.setUserPointer(&e);
    o.setUserIndex(e.trigger() ? kProxyTrigger : kProxyStatic);
    int flags = o.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (e.trigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setWorldTransform(toBt(e.world.center, e.world.rotation));
    dynamics.addCollisionObject(&o);
  }
  if (owner) {
    auto& list = owner->colliders;
    list.insert(std::upper_bound(list.begin(), list.end(), &e,
                                 [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; }),
                &e);
    if (shapesMass(e)) refreshBody(*owner);
  }
}

void PhysicsWorld::Impl::detach(ColliderEntry& e) {
  if (e.object) {
    dynamics.removeCollisionObject(e.object.get());
    e.object.reset();
  }
  if (BodyEntry* b = e.body) {
    bool mass = shapesMass(e);
    std::erase(b->colliders, &e);
    e.body = nullptr;
    if (mass) refreshBody(*b);
  }
}

void PhysicsWorld::Impl::rebuildShape(ColliderEntry& e) {
  const ShapeFit& f = e.local;
  std::unique_ptr<btConvexInternalShape> s;
  if (f.kind == ColliderShape::Capsule) {
    btScalar h = 2 * f.halfSegment;
    if (f.axis == 0) s = std::make_unique<btCapsuleShapeX>(f.radius, h);
    else if (f.axis == 2) s = std::make_unique<btCapsuleShapeZ>(f.radius, h);
    else s = std::make_unique<btCapsuleShape>(f.radius, h);
  } else {
    s = std::make_unique<btBoxShape>(toBt(f.halfExtents));
  }
  s->setUserPointer(&e);
  e.built = f;
  std::unique_ptr<btConvexInternalShape> old = std::move(e.shape);
  e.shape = std::move(s);
  if (!old) return;
  // Nothing may point at the old shape once it is freed at the end of this scope.
  if (e.object) {
    e.object->setCollisionShape(e.shape.get());
    refilter(*e.object);
  } else if (e.body && shapesMass(e)) {
    refreshBody(*e.body);
  }
}

ShapeFit PhysicsWorld::Impl::fitInBody(ColliderEntry& e, const BodyEntry& b) {
  FitSource& s = e.fitSource;
  s.version = e.transform->version();
  s.bodyVersion = b.transform->version();
  s.bodyScale = b.transform->lossyScale();
  s.fields = fitFieldsOf(*e.collider);
  return fitCollider(*e.collider, relativeMatrix(*e.transform, *b.transform));
}

/// Recomputes where the collider is and how big, from its fields and transforms.
void PhysicsWorld::Impl::refit(ColliderEntry& e) {
  if (BodyEntry* b = e.body) {
    // A character's weapon on a hand bone is queued on every move of the character; its fit in the body only
    // changes when the bones do.
    if (!fitHolds(e, *b)) {
      ShapeFit local = fitInBody(e, *b);
      if (!(local == e.local)) {
        bool resized = !local.sameDimensions(e.built);
        e.local = local;
        if (resized) rebuildShape(e);
        else if (shapesMass(e)) refreshBody(*b);
      }
    }
    Vec3 p;
    Quat q;
    bodyFrame(*b, p, q);
    e.world = placed(e.local, p, q);
    if (e.object) placeObject(e);
    return;
  }
  ShapeFit w = fitCollider(*e.collider, e.transform->localToWorld());
  bool resized = !w.sameDimensions(e.built);
  e.local = e.world = w;
  if (resized) rebuildShape(e);
  placeObject(e);
}

void PhysicsWorld::Impl::placeObject(ColliderEntry& e) {
  e.object->setWorldTransform(toBt(e.world.center, e.world.rotation));
  dynamics.updateSingleAabb(e.object.get());
}

void PhysicsWorld::Impl::placeColliders(BodyEntry& b, Vec3 position, Quat rotation) {
  for (ColliderEntry* c : b.colliders) {
    c->world = placed(c->local, position, rotation);
    if (c->object) placeObject(*c);
  }
}

/// Drops an object's Bullet pairs and lets the broadphase pair it afresh through the filter (after a change of
/// layer, shape, kinematic flag or collision switch; Bullet only filters a pair when it first appears).
void PhysicsWorld::Impl::refilter(btCollisionObject& object) {
  if (auto* rb = btRigidBody::upcast(&object)) {
    dynamics.removeRigidBody(rb);
    dynamics.addRigidBody(rb);
    rb->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    dynamics.removeCollisionObject(&object);
    dynamics.addCollisionObject(&object);
  }
}

// ---- [bodies] ----------------------------------------------------------------------------------------------------

void PhysicsWorld::addBody(Rigidbody& r) {
  if (r._entry) return;
  Impl& I = *_impl;
  ++I.changes;
  auto owned = std::make_unique<BodyEntry>();
  BodyEntry& b = *owned;
  b.rigidbody = &r;
  b.transform = &r.transform();
  b.id = I.nextId++;
  checkFields(r, b.reportedBadFields);
  b.applied = readParams(r);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &b.empty);
  info.m_restitution = 0;
  b.rb = std::make_unique<btRigidBody>(info);
  btRigidBody& rb = *b.rb;
  rb.setUserPointer(&b);
  rb.setUserIndex(kProxyBody);
  rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.writtenPosition = b.transform->position();
  b.writtenRotation = b.transform->rotation();
  rb.setWorldTransform(toBt(b.writtenPosition, b.writtenRotation));
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  I.applyDynamics(b);
  rb.setLinearVelocity(toBt(r._velocity));
  rb.setAngularVelocity(toBt(r._angularVelocity));
  I.dynamics.addRigidBody(&rb);
  rb.forceActivationState(DISABLE_DEACTIVATION);  // every body simulates every step: stay events never pause
  b.depth = depthOf(*b.transform);
  r._entry = &b;
  b.queue = &I.movedBodies;
  b.transform->addWatch(b);
  I.bodies.add(std::move(owned));
  I.writeOrderDirty = true;
  I.remember(b);

  // Colliders below that now have this as their nearest body move over to it.
  std::vector<GameObject*> walk{&r.gameObject()};
  while (!walk.empty()) {
    GameObject* o = walk.back();
    walk.pop_back();
    for (const auto& comp : o->components())
      if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->_entry && !c->_entry->detached)
        if (BodyEntry* owner = I.nearestBody(*o); owner != c->_entry->body) {
          I.detach(*c->_entry);
          I.attach(*c->_entry, owner);
        }
    for (size_t i = 0; i < o->transform().childCount(); ++i) walk.push_back(&o->transform().GetChild(i)->gameObject());
  }
  I.refreshBody(b);
  for (auto& j : I.joints)
    if (!j->constraint) I.buildJoint(*j);
}

void PhysicsWorld::removeBody(Rigidbody& r) {
  if (BodyEntry* b = r._entry) {
    ++_impl->changes;
    _impl->removeBodyEntry(*b);
  }
}

void PhysicsWorld::Impl::removeBodyEntry(BodyEntry& b) {
  Rigidbody& r = *b.rigidbody;
  for (auto& j : joints)
    if (j->a == &b || j->b == &b) tearDownJoint(*j);
  r._velocity = toVec(b.rb->getLinearVelocity());
  r._angularVelocity = toVec(b.rb->getAngularVelocity());
  r._entry = nullptr;  // so that nearestBody looks past it
  dynamics.removeRigidBody(b.rb.get());
  std::vector<ColliderEntry*> owned = std::move(b.colliders);
  b.colliders.clear();
  for (ColliderEntry* c : owned) {
    if (c->object) {
      dynamics.removeCollisionObject(c->object.get());
      c->object.reset();
    }
    c->body = nullptr;
    // Colliders whose objects go too (the body's object is being deactivated or destroyed) wait for their own
    // removal without rejoining the world for a moment.
    if (staysActive(c->collider->gameObject())) attach(*c, nearestBody(c->collider->gameObject()));
    else c->detached = true;
  }
  if (!writeOrderDirty) writeOrder[b.writeSlot] = nullptr;
  b.transform->removeWatch(b);
  bodies.remove(b);
}

void PhysicsWorld::Impl::bodyFrame(const BodyEntry& b, Vec3& position, Quat& rotation) const {
  const btTransform& t = b.rb->getWorldTransform();
  rotation = toQuat(t.getRotation());
  position = toVec(t.getOrigin()) - rotation * b.com;
}

/// Rebuilds what a body is made of after its colliders changed: centre of mass, inertia, the compound.
void PhysicsWorld::Impl::refreshBody(BodyEntry& b) {
  Vec3 position;
  Quat rotation;
  bodyFrame(b, position, rotation);
  Vec3 interpolatedPosition;
  const btTransform& it = b.rb->getInterpolationWorldTransform();
  Quat interpolatedRotation = toQuat(it.getRotation());
  interpolatedPosition = toVec(it.getOrigin()) - interpolatedRotation * b.com;

  // Mass spreads over the solid colliders by volume (over the triggers when there are none, e.g. a rope piece).
  bool anySolidCollider = std::any_of(b.colliders.begin(), b.colliders.end(), [](auto* c) { return !c->trigger(); });
  float totalVolume = 0;
  int count = 0;
  for (ColliderEntry* c : b.colliders)
    if (c->trigger() != anySolidCollider) {
      totalVolume += volumeOf(c->local);
      ++count;
    }
  auto share = [&](const ColliderEntry& c) {
    return totalVolume > 0 ? volumeOf(c.local) / totalVolume : 1.0f / static_cast<float>(count);
  };
  Vec3 com{0};
  for (ColliderEntry* c : b.colliders)
    if (c->trigger() != anySolidCollider) com += c->local.center * share(*c);
  Vec3 inertia{0};
  if (count == 0) {
    inertia = Vec3(0.1f);  // a solid ball of radius 0.5
  } else {
    for (ColliderEntry* c : b.colliders) {
      if (c->trigger() == anySolidCollider) continue;
      float m = share(*c);
      btVector3 own;
      c->shape->calculateLocalInertia(m, own);
      glm::mat3 r = glm::mat3_cast(c->local.rotation);
      Vec3 d = c->local.center - com;
      for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 3; ++j) inertia[k] += r[j][k] * r[j][k] * own[j];
        inertia[k] += m * (glm::dot(d, d) - d[k] * d[k]);
      }
    }
  }
  if (com != b.com) {
    // Hinge frames are kept in the bodies' centre-of-mass frames: carry them over to the new centre.
    btVector3 shift = toBt(b.com - com);
    for (auto& j : joints) {
      if (!j->constraint) continue;
      if (j->a == &b) j->constraint->getAFrame().getOrigin() += shift;
      if (j->b == &b) j->constraint->getBFrame().getOrigin() += shift;
    }
  }
  b.com = com;
  b.unitInertia = inertia;

  // One unturned solid is the body's shape itself (the frame sits at its centre); more need a compound, rebuilt
  // only when its set of shapes changed (moving a child in place keeps Bullet's contacts). Bullet's compound
  // pairs allocate as they come and go, so the common one-collider body stays clear of them.
  std::vector<ColliderEntry*>& all = b.colliders;
  int solids = static_cast<int>(std::count_if(all.begin(), all.end(), [](auto* c) { return !c->trigger(); }));
  auto firstSolid = std::find_if(all.begin(), all.end(), [](auto* c) { return !c->trigger(); });
  btCollisionShape* shape = &b.empty;
  if (solids == 1 && (*firstSolid)->local.rotation == Quat(1, 0, 0, 0)) {
    shape = (*firstSolid)->shape.get();
  } else if (solids > 0) {
    shape = &b.compound;
    bool sameShapes = solids == b.compound.getNumChildShapes();
    for (int i = 0, k = 0; sameShapes && k < static_cast<int>(all.size()); ++k)
      if (!all[k]->trigger()) sameShapes = b.compound.getChildShape(i++) == all[k]->shape.get();
    if (sameShapes) {
      int i = 0;
      for (ColliderEntry* c : all)
        if (!c->trigger()) b.compound.updateChildTransform(i++, toBt(c->local.center - com, c->local.rotation), false);
      b.compound.recalculateLocalAabb();
    } else {
      while (b.compound.getNumChildShapes() > 0) b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
      for (ColliderEntry* c : all)
        if (!c->trigger()) b.compound.addChildShape(toBt(c->local.center - com, c->local.rotation), c->shape.get());
      shape = nullptr;  // changed in place: pair afresh below
    }
  }
  if (shape != &b.compound && shape != nullptr)  // unused now: hold no shapes that may go away
    while (b.compound.getNumChildShapes() > 0) b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
  btRigidBody& rb = *b.rb;
  bool reshaped = !shape || shape != rb.getCollisionShape();
  rb.setCollisionShape(shape ? shape : &b.compound);
  applyDynamics(b);
  rb.setWorldTransform(toBt(position + rotation * com, rotation));
  rb.setInterpolationWorldTransform(toBt(interpolatedPosition + interpolatedRotation * com, interpolatedRotation));
  if (reshaped) refilter(rb);
  else dynamics.updateSingleAabb(&rb);
  placeColliders(b, position, rotation);
}

/// Mass, inertia, kinematic flag, gravity and damping from the applied fields.
void PhysicsWorld::Impl::applyDynamics(BodyEntry& b) {
  const BodyParams& p = b.applied;
  btRigidBody& rb = *b.rb;
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (p.isKinematic) {
    rb.setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;  // setMassProps(0) marks it static; it is not
  } else {
    Vec3 inertia = p.freezeRotation ? Vec3(0) : b.unitInertia * p.mass;
    rb.setMassProps(p.mass, toBt(inertia));
  }
  rb.setCollisionFlags(flags);
  rb.setAngularFactor(p.freezeRotation ? 0.0f : 1.0f);
  if (p.freezeRotation) rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.updateInertiaTensor();
  rb.setGravity(p.useGravity && !p.isKinematic ? dynamics.getGravity() : btVector3(0, 0, 0));
  rb.setDamping(bulletDamping(p.drag), bulletDamping(p.angularDrag));
}

void PhysicsWorld::Impl::applyBodyParams(BodyEntry& b, const BodyParams& p) {
  BodyParams old = b.applied;
  b.applied = p;
  applyDynamics(b);
  btRigidBody& rb = *b.rb;
  if (old.isKinematic != p.isKinematic) {
    // No sweep from wherever it was last interpolated: it starts (or stops) being moved by hand here.
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    if (p.isKinematic) rb.setLinearVelocity(btVector3(0, 0, 0));
  }
  if (old.isKinematic != p.isKinematic || old.detectCollisions != p.detectCollisions) refilter(rb);
}

// ---- [joints] ----------------------------------------------------------------------------------------------------

void PhysicsWorld::addJoint(HingeJoint& h) {
  if (h._entry) return;
  ++_impl->changes;
  if (!h.GetComponent<Rigidbody>())
    Log::Error(describeOwner(h) + ": needs a Rigidbody on the same object; the hinge waits for one");
  auto owned = std::make_unique<JointEntry>();
  owned->joint = &h;
  owned->id = _impl->nextId++;
  h._entry = owned.get();
  JointEntry& j = *owned;
  _impl->joints.push_back(std::move(owned));
  _impl->buildJoint(j);
}

void PhysicsWorld::removeJoint(HingeJoint& h) {
  JointEntry* j = h._entry;
  if (!j) return;
  ++_impl->changes;
  _impl->tearDownJoint(*j);
  h._entry = nullptr;
  std::erase_if(_impl->joints, [&](const auto& p) { return p.get() == j; });
}

void PhysicsWorld::Impl::buildJoint(JointEntry& j) {
  if (j.constraint) return;
  HingeJoint& h = *j.joint;
  Rigidbody* own = h.GetComponent<Rigidbody>();
  if (!own || !own->_entry) return;
  // A connected body that is set but gone hangs the joint from the world; one not in the world yet waits.
  Rigidbody* other = h.connectedBody.get();
  if (other && !other->_entry) return;
  if (other == own) {
    Log::Error(describeOwner(h) + ": connectedBody is its own body; the hinge is not built");
    other = nullptr;
  }
  syncTransforms();
  const Transform& t = h.transform();
  Vec3 pivot = t.TransformPoint(h.anchor);
  Vec3 axis = Normalized(t.TransformDirection(h.axis));
  if (glm::dot(axis, axis) == 0) axis = t.right();
  // Bullet hinges turn about the z axis of their frames.
  btTransform frame = toBt(pivot, FromToRotation(kForward, axis));
  BodyEntry* a = own->_entry;
  BodyEntry* b = other ? other->_entry : nullptr;
  btTransform inA = a->rb->getWorldTransform().inverse() * frame;
  if (b) {
    btTransform inB = b->rb->getWorldTransform().inverse() * frame;
    j.constraint = std::make_unique<btHingeConstraint>(*a->rb, *b->rb, inA, inB);
  } else {
    j.constraint = std::make_unique<btHingeConstraint>(*a->rb, inA);
  }
  // Bullet's default corrects a fifth of a joint's drift per step: a six-piece rope then sags 2 cm under its own
  // weight. Four fifths keeps it under 6 mm and stays calm while swinging.
  j.constraint->setParam(BT_CONSTRAINT_ERP, kJointErrorReduction);
  dynamics.addConstraint(j.constraint.get(), !h.enableCollision);
  j.a = a;
  j.b = b;
}

void PhysicsWorld::Impl::tearDownJoint(JointEntry& j) {
  if (j.constraint) dynamics.removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.a = j.b = nullptr;
}

// ---- [sync] ------------------------------------------------------------------------------------------------------

// A watch hears of every later change without its transform being read, so a collider on a bone does not make
// the whole chain of bones above it work out world matrices nobody uses. What is queued is exactly what moved
// since it was last remembered.
void PhysicsWorld::Impl::remember(BodyEntry& b) { b.dequeue(); }

void PhysicsWorld::Impl::remember(ColliderEntry& e) { e.dequeue(); }

namespace {

/// Moves the queued entries into `out`, in id order (the order a full walk would meet them in), and empties
/// the queue.
template <class Entry>
void takeQueued(std::vector<TransformWatch*>& queue, std::vector<Entry*>& out) {
  out.clear();
  for (TransformWatch* w : queue)
    if (w) {
      w->queued = false;
      out.push_back(static_cast<Entry*>(w));
    }
  queue.clear();
  std::sort(out.begin(), out.end(), [](const Entry* a, const Entry* b) { return a->id < b->id; });
}

}  // namespace

void PhysicsWorld::Impl::syncTransforms() {
  // Only an object changing parent can change which body a collider belongs to or a body's depth (bodies
  // coming and going re-attach the colliders below them themselves).
  bool reparented = world.hierarchyChanges() != syncedHierarchy;
  syncedHierarchy = world.hierarchyChanges();
  if (!movedBodies.empty() || !movedColliders.empty()) ++changes;
  // Nothing here removes entries, so what is taken out of the queues stays alive while it is worked through.
  takeQueued(movedBodies, syncingBodies);
  for (BodyEntry* b : syncingBodies) syncBody(*b, reparented);
  // A body that moved moved every collider below it too: each of those is queued and refitted here.
  takeQueued(movedColliders, syncingColliders);
  for (ColliderEntry* e : syncingColliders) syncCollider(*e, reparented);
}

void PhysicsWorld::Impl::syncBody(BodyEntry& b, bool reparented) {
  KeepFinite(*b.transform);
  if (reparented) {
    int d = depthOf(*b.transform);
    if (d != b.depth) {
      b.depth = d;
      writeOrderDirty = true;
    }
  }
  Vec3 p = b.transform->position();
  Quat q = b.transform->rotation();
  btTransform t = toBt(p + q * b.com, q);
  b.rb->setWorldTransform(t);
  // A dynamic body is teleported; a kinematic one keeps its last pose as the start of a sweep over the step.
  if (b.dynamic()) b.rb->setInterpolationWorldTransform(t);
  dynamics.updateSingleAabb(b.rb.get());
  b.writtenPosition = p;
  b.writtenRotation = q;
  remember(b);
}

void PhysicsWorld::Impl::syncCollider(ColliderEntry& e, bool reparented) {
  if (!e.detached) {
    BodyEntry* owner = reparented ? nearestBody(e.collider->gameObject()) : e.body;
    if (owner != e.body) {  // re-parented under or away from a body
      detach(e);
      attach(e, owner);
      return;
    }
    refit(e);
  }
  remember(e);
}

void PhysicsWorld::Impl::applyChanges() {
  ++changes;
  bool layersChanged = false;
  for (int l = 0; l < 32; ++l) layersChanged = layersChanged || appliedLayers.MaskFor(l) != world.layers().MaskFor(l);
  if (layersChanged) appliedLayers = world.layers();
  for (BodyEntry& b : bodies) {
    checkFields(*b.rigidbody, b.reportedBadFields);
    BodyParams p = readParams(*b.rigidbody);
    if (!(p == b.applied)) applyBodyParams(b, p);
    if (layersChanged) refilter(*b.rb);
  }
  for (ColliderEntry& e : colliders) {
    if (e.detached) continue;
    checkFields(*e.collider, e.reportedBadFields);
    ColliderParams p = readParams(*e.collider);
    if (!(p == e.applied)) {
      if (p.isTrigger != e.applied.isTrigger) {
        BodyEntry* owner = e.body;
        detach(e);
        attach(e, owner);
      } else {
        e.applied = p;
        refit(e);
      }
    }
    int layer = e.collider->gameObject().layer();
    if (layer != e.layer) {
      e.layer = layer;
      if (e.object) refilter(*e.object);
      else if (e.body) refilter(*e.body->rb);
    } else if (layersChanged && e.object && !e.trigger()) {
      refilter(*e.object);
    }
  }
  syncTransforms();
}

void PhysicsWorld::Impl::writeBack() {
  if (writeOrderDirty) {
    writeOrder.clear();
    for (BodyEntry& b : bodies) writeOrder.push_back(&b);
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [](const BodyEntry* x, const BodyEntry* y) { return x->depth < y->depth; });
    for (size_t i = 0; i < writeOrder.size(); ++i) writeOrder[i]->writeSlot = i;
    writeOrderDirty = false;
  }
  for (BodyEntry* b : writeOrder) {
    if (!b) continue;  // removed since the order was made
    btRigidBody& rb = *b->rb;
    b->rigidbody->_velocity = toVec(rb.getLinearVelocity());
    b->rigidbody->_angularVelocity = toVec(rb.getAngularVelocity());
    if (!b->dynamic()) continue;  // a kinematic pose is whatever its transform says
    btTransform t = rb.getWorldTransform();
    bool frozen = b->applied.freezeRotation;
    // A frozen body keeps the rotation its transform was given, bit for bit.
    Quat rotation = frozen ? b->writtenRotation : toQuat(t.getRotation());
    Vec3 position = toVec(t.getOrigin()) - rotation * b->com;
    if (frozen) {
      t.setRotation(toBt(rotation));
      rb.setWorldTransform(t);
    }
    if (position != b->writtenPosition || rotation != b->writtenRotation) {
      if (frozen) b->transform->setPosition(position);
      else b->transform->setPositionAndRotation(position, rotation);
      b->writtenPosition = position;
      b->writtenRotation = rotation;
    }
    remember(*b);
    placeColliders(*b, position, rotation);
    for (ColliderEntry* c : b->colliders) remember(*c);
    dynamics.updateSingleAabb(&rb);
  }
}

}  // namespace lb
