// PhysicsWorld, part 3: the trigger pass. After each step every trigger looks for what overlaps it (broadphase
// candidates, then an exact test of the two solids), the pairs are compared with the last step's, and the
// differences go out as enter, stay and exit events.

#include "platform/physics/physics_internal.hpp"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

namespace lb {

using namespace physics_detail;

namespace physics_detail {

namespace {

void sendToObject(GameObject& o, TriggerEvent kind, Collider& other) {
  // By index up to the count at the start: handlers may add components.
  const auto& components = o.components();
  size_t n = components.size();
  for (size_t i = 0; i < n && i < components.size(); ++i) {
    if (!o.activeInHierarchy()) return;  // a handler switched it off
    Component& c = *components[i];
    if (!(c.componentType().hooks & kHookTriggers)) continue;
    switch (kind) {
      case TriggerEvent::Enter: c.SendTriggerEnter(other); break;
      case TriggerEvent::Stay: c.SendTriggerStay(other); break;
      case TriggerEvent::Exit: c.SendTriggerExit(other); break;
    }
  }
}

struct Gather : btBroadphaseAabbCallback {
  explicit Gather(std::vector<const btCollisionObject*>& out) : out(out) {}
  bool process(const btBroadphaseProxy* proxy) override {
    out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  std::vector<const btCollisionObject*>& out;
};

bool detectsCollisions(const ColliderEntry& e) { return !e.body || e.body->rigidbody->detectCollisions; }

bool overlaps(const ColliderEntry& a, const ColliderEntry& b) {
  btGjkEpaSolver2::sResults r;
  btTransform ta = toBt(a.world.center, a.world.rotation), tb = toBt(b.world.center, b.world.rotation);
  // Distance works on the cores (a capsule's segment, a box shrunk by its margin); the margins add back.
  if (!btGjkEpaSolver2::Distance(a.shape.get(), ta, b.shape.get(), tb, tb.getOrigin() - ta.getOrigin(), r))
    return true;  // the cores intersect (or touch too closely to tell)
  return r.distance <= a.shape->getMargin() + b.shape->getMargin();
}

TriggerPair makePair(const ColliderEntry& x, const ColliderEntry& y) {
  const ColliderEntry& lo = x.id < y.id ? x : y;
  const ColliderEntry& hi = x.id < y.id ? y : x;
  return {static_cast<uint64_t>(lo.id) << 32 | hi.id, lo.collider->handle(), hi.collider->handle()};
}

}  // namespace

void sendTriggerEvent(TriggerEvent kind, Collider& self, GameObject* selfBody, Collider& other) {
  GameObject& own = self.gameObject();
  sendToObject(own, kind, other);
  if (selfBody && selfBody != &own) sendToObject(*selfBody, kind, other);
}

GameObject* bodyObjectOf(const Collider& c) {
  Rigidbody* r = c.attachedRigidbody();
  return r ? &r->gameObject() : nullptr;
}

Collider* resolveCollider(HandleId id) {
  Object* o = Handles::Resolve(id);
  return o ? static_cast<Collider*>(static_cast<Component*>(o)) : nullptr;
}

}  // namespace physics_detail

void PhysicsWorld::Impl::findTriggerPairs() {
  found.clear();
  const LayerMatrix& layers = world.layers();
  for (const ColliderEntry& t : colliders) {
    if (!t.trigger() || !t.object || !detectsCollisions(t)) continue;
    Bounds box = boundsOf(t.world);
    candidates.clear();
    Gather gather(candidates);
    broadphase.aabbTest(toBt(box.min()), toBt(box.max()), gather);
    int tLayer = t.collider->gameObject().layer();
    auto consider = [&](const ColliderEntry& c) {
      if (&c == &t || (c.body && c.body == t.body)) return;
      if (!c.body && !t.body) return;              // two static colliders never meet
      if (c.trigger() && c.id < t.id) return;      // two triggers: found once, from the older one
      if (!detectsCollisions(c) || !layers.Collides(tLayer, c.collider->gameObject().layer())) return;
      if (overlaps(t, c)) found.push_back(makePair(t, c));
    };
    for (const btCollisionObject* o : candidates) {
      if (o->getUserIndex() == kProxyBody) {
        for (const ColliderEntry* c : static_cast<const BodyEntry*>(o->getUserPointer())->colliders)
          if (!c->trigger()) consider(*c);
      } else {
        consider(*static_cast<const ColliderEntry*>(o->getUserPointer()));
      }
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end(), [](auto& x, auto& y) { return x.key == y.key; }), found.end());

  // Both lists are sorted by key: one merge gives exits, enters and stays in key order.
  events.clear();
  size_t i = 0, j = 0;
  while (i < pairs.size() || j < found.size()) {
    if (j == found.size() || (i < pairs.size() && pairs[i].key < found[j].key)) {
      events.push_back({pairs[i++], TriggerEvent::Exit});
    } else if (i == pairs.size() || found[j].key < pairs[i].key) {
      events.push_back({found[j++], TriggerEvent::Enter});
    } else {
      found[j].announced = pairs[i++].announced;
      events.push_back({found[j++], TriggerEvent::Stay});
    }
  }
  pairs.swap(found);
}

void PhysicsWorld::Impl::sendTriggerEvents() {
  // Handlers may remove colliders (their pairs leave `pairs` and get their exit at once) or add some; `events`
  // itself is only written by the pass above.
  auto stillTouching = [&](const TriggerEventRec& ev) {
    return ev.kind == TriggerEvent::Exit || std::binary_search(pairs.begin(), pairs.end(), ev.pair);
  };
  for (size_t i = 0; i < events.size(); ++i) {
    const TriggerEventRec ev = events[i];
    Collider* a = resolveCollider(ev.pair.a);
    Collider* b = resolveCollider(ev.pair.b);
    if (!a || !b || !stillTouching(ev)) continue;
    if (ev.kind == TriggerEvent::Enter) std::lower_bound(pairs.begin(), pairs.end(), ev.pair)->announced = true;
    sendTriggerEvent(ev.kind, *a, bodyObjectOf(*a), *b);
    if (!stillTouching(ev)) continue;
    sendTriggerEvent(ev.kind, *b, bodyObjectOf(*b), *a);
  }
}

void PhysicsWorld::Impl::takePairsOf(uint32_t id, std::vector<TriggerPair>& out) {
  auto involves = [id](const TriggerPair& p) {
    return static_cast<uint32_t>(p.key >> 32) == id || static_cast<uint32_t>(p.key) == id;
  };
  for (const TriggerPair& p : pairs)
    if (involves(p) && p.announced) out.push_back(p);
  std::erase_if(pairs, involves);
}

}  // namespace lb
