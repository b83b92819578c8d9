// World: the scene objects of one world and the frame that runs their components.
//
//   objects       creating and finishing objects, roots, hidden roots, surviving scene loads, finds
//   lifecycle     attaching and enabling components, the hook lists, Start before the first hook
//   destruction   destroying objects and components, at once or after a delay, at the end of the frame
//   cloning       deep copies through the reflection registry, references inside the copy remapped
//   routines      timed routines and delayed method calls
//   frame loop    fixed steps, then input, Update, routines, animation, LateUpdate, render, destructions;
//                 scene loads at the end of the frame

#include "platform/core/world.hpp"

#include "platform/core/log.hpp"

#include <algorithm>
#include <cmath>

namespace lb {

namespace {
// The values are bit positions in a component type's `hooks` mask as well as indices into `_hooks`
// and `_hookIndex`, so reordering them changes which hook a mask bit selects.
enum HookSlot { kSlotUpdate, kSlotLateUpdate, kSlotFixedUpdate, kSlotOnGUI, kSlotCount };
}

// The routine's promise points at `wait`, so an entry must keep its address while the routine
// lives; the lists hold entries by pointer for that reason. `dead` marks an entry for the sweep in
// `resumeRoutines`.
struct World::RoutineEntry {
  RoutineId id = 0;
  HandleId owner;
  Routine routine;
  RoutineWait wait;
  bool dead = false;
};

// One delayed call. The owner is kept as a handle because it may be destroyed before game time
// reaches `at`.
struct World::InvokeEntry {
  HandleId owner;
  const MethodInfo* method = nullptr;
  double at = 0;
};

double routineGameTime() { return World::current() ? World::current()->time().gameTime : 0.0; }
uint64_t routineFrameCount() { return World::current() ? World::current()->time().frameCount : 0; }

World* World::current() { return s_current; }

World::World() : _clock(std::make_unique<FixedClock>()) {
  s_current = this;
  // Routines that many at once start in play without allocating an entry.
  constexpr size_t kSpareRoutines = 16;
  _routines.reserve(kSpareRoutines);
  _spareRoutines.reserve(kSpareRoutines);
  for (size_t i = 0; i < kSpareRoutines; ++i) _spareRoutines.push_back(std::make_unique<RoutineEntry>());
}

World::~World() {
  // Destroy hooks run below, and they must find this world through `current()` even if another was
  // made current since.
  s_current = this;
  for (const auto& o : _objects)
    if (o && !o->_transform._parent) Destroy(o.get());  // every root, the hidden ones included
  processDestructions();
  // Frames still suspended are destroyed here, before the services go.
  _routines.clear();
  // In creation order; one being destroyed no longer finds those gone before it.
  for (auto& [slot, service] : _services) {
    _serviceBySlot[slot] = nullptr;
    service.reset();
  }
  _services.clear();
  if (s_current == this) s_current = nullptr;
}

size_t world_detail::NextServiceSlot() {
  static size_t next = 0;
  return next++;
}

// ---- objects -----------------------------------------------------------------------------------------------------

GameObject* World::BeginObject(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* o = owned.get();
  // While this is set, `parentChanged` leaves the object's activity alone; `FinishConstruction`
  // clears it and then settles the activity.
  o->_constructing = true;
  // Lets `destroyNow` empty the object's slot without a search; `processDestructions` rewrites it
  // when the list is compacted.
  o->_worldIndex = _objects.size();
  ++_objectCount;
  _objects.push_back(std::move(owned));
  // Any object may become a root later (a pooled effect in play): the list has room for all of them.
  if (_roots.capacity() < _objectCount) _roots.reserve(2 * _objectCount);
  if (parent) {
    o->_transform._parent = &parent->_transform;
    parent->children().push_back(o);
  } else {
    _roots.push_back(o);
  }
  return o;
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  GameObject* o = BeginObject(std::move(name), parent);
  FinishConstruction(o);
  return o;
}

void World::FinishConstruction(GameObject* root) {
  if (!root) return;
  // Clear the flags first so that hooks see a finished tree, then activate parent first.
  std::vector<GameObject*> pending{root};
  while (!pending.empty()) {
    GameObject* o = pending.back();
    pending.pop_back();
    o->_constructing = false;
    for (GameObject* c : o->children()) pending.push_back(c);
  }
  GameObject* parent = root->parentObject();
  // A root with no parent is treated as if it stood under an active one.
  root->refreshActive(parent ? parent->_activeInHierarchy : true);
}

// Runs after the new parent is in place: `object.parentObject()` is the new one and `oldParent`
// the one it left. A move between two parents leaves the root list as it is.
void World::parentChanged(GameObject& object, GameObject* oldParent) {
  if (object._transform.watched()) ++_hierarchyChanges;
  GameObject* parent = object.parentObject();
  if (!oldParent && parent) _roots.erase(std::find(_roots.begin(), _roots.end(), &object));
  if (oldParent && !parent) _roots.push_back(&object);
  if (!object._constructing) object.refreshActive(parent ? parent->_activeInHierarchy : true);
}

void World::removeFromRoots(GameObject& object) {
  std::erase(_roots, &object);
  std::erase(_hiddenRoots, &object);
}

// Takes a root out of the list that path lookups and `UnloadScene` go through. Null, a child
// object or a root already hidden changes nothing.
void World::HideFromScene(GameObject* root) {
  if (!root || root->_transform._parent || isHidden(*root)) return;
  std::erase(_roots, root);
  _hiddenRoots.push_back(root);
  root->_dontDestroyOnLoad = true;
}

// Climbs to the topmost ancestor first, so anything below a hidden root counts as hidden too.
bool World::isHidden(const GameObject& object) const {
  const GameObject* root = &object;
  while (const GameObject* up = root->parentObject()) root = up;
  return std::find(_hiddenRoots.begin(), _hiddenRoots.end(), root) != _hiddenRoots.end();
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // The mark goes on the topmost ancestor because `UnloadScene` checks roots alone; a child is
  // kept by keeping its whole tree.
  GameObject* root = &object->transform().root()->gameObject();
  root->_dontDestroyOnLoad = true;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& o : _objects)
    if (o && o->activeInHierarchy() && !o->_destroyed && o->CompareTag(tag)) return o.get();
  return nullptr;
}

// Appends in creation order and does not clear `out` first.
void World::FindObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (const auto& o : _objects)
    if (o && o->activeInHierarchy() && !o->_destroyed && o->CompareTag(tag)) out.push_back(o.get());
}

// A plain name matches an active object at any depth, the oldest first. A path such as
// "Door/Panel/Knob" is split into the root name "Door" and "Panel/Knob", which that root's
// transform looks up; if that fails or the result is inactive, the next root of the same name is
// tried.
GameObject* World::Find(std::string_view nameOrPath) const {
  size_t slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    for (const auto& o : _objects)
      if (o && o->activeInHierarchy() && o->name() == nameOrPath) return o.get();
    return nullptr;
  }
  std::string_view first = nameOrPath.substr(0, slash);
  for (GameObject* root : _roots)
    if (root->name() == first)
      if (Transform* t = root->transform().Find(nameOrPath.substr(slash + 1)))
        if (t->gameObject().activeInHierarchy()) return &t->gameObject();
  return nullptr;
}

GameObject* World::FindIncludingInactive(std::string_view name) const {
  for (const auto& o : _objects)
    if (o && o->name() == name && !o->_destroyed && !isHidden(*o)) return o.get();
  return nullptr;
}

// ---- lifecycle ---------------------------------------------------------------------------------------------------

void World::componentAttached(Component& c) {
  // The lists a component joins when it wakes have room for every component there is, so waking one (a pooled
  // effect in play) allocates nothing; they grow here, while objects are being made.
  ++_componentCount;
  // Doubling keeps growth rare: when a ninth component meets lists with room for eight, they grow
  // to hold 18.
  const size_t room = 2 * _componentCount;
  if (_startQueue.capacity() < _componentCount) {
    _startQueue.reserve(room);
    _startBatch.reserve(room);
  }
  for (HookList& list : _hooks)
    if (list.items.capacity() < _componentCount) list.items.reserve(room);
  GameObject& o = c.gameObject();
  // On an inactive object the component stays asleep; `objectActivityChanged` wakes it once the
  // object becomes active.
  if (!o._activeInHierarchy) return;
  // Set before the call, so that an activity change made inside Awake does not wake the component
  // a second time.
  c._awoken = true;
  c.Awake();
  // Both flags are read after Awake, which may have disabled the component or deactivated its
  // object.
  if (c._enabled && o._activeInHierarchy) enableComponent(c);
}

// Passes a change of an object's effective activity on to its components. Going active runs Awake
// once in a component's life and then enables it if its own flag allows; going inactive disables
// just those that were awake and enabled. The caller has already updated `_activeInHierarchy`.
void World::objectActivityChanged(GameObject& object, bool nowActive) {
  // By index: an Awake may add components to this object.
  for (size_t i = 0; i < object._components.size(); ++i) {
    Component& c = *object._components[i];
    if (nowActive) {
      if (!object._activeInHierarchy) return;  // a hook deactivated it again
      if (!c._awoken) {
        c._awoken = true;
        c.Awake();
      }
      if (c._enabled && object._activeInHierarchy) enableComponent(c);
    } else if (c._awoken && c._enabled) {
      disableComponent(c);
    }
  }
  // Deactivation ends the routines for good: activating the object again does not revive them.
  // Delayed `Invoke` calls are not touched.
  if (!nowActive) stopRoutinesOf(object);
}

void World::componentEnabledChanged(Component& c) {
  // Nothing to run yet: the wake and activation paths read `_enabled` themselves when their time
  // comes.
  if (!c._awoken || !c.gameObject()._activeInHierarchy) return;
  if (c._enabled) enableComponent(c);
  else disableComponent(c);
}

// The first time, the component is queued for Start and joins the hook lists from `flushStarts`;
// once started, it joins them here. Either way no per-frame hook runs before Start.
void World::enableComponent(Component& c) {
  c.OnEnable();
  if (!c._started) {
    // Enabled, disabled and enabled again before the next flush, a component still has a single
    // entry in the queue.
    if (!c._pendingStart) {
      c._pendingStart = true;
      _startQueue.push_back(&c);
    }
  } else if (c.isActiveAndEnabled()) {
    // The check comes after OnEnable, which may have switched the component off again.
    hookUp(c);
  }
}

void World::disableComponent(Component& c) {
  // Unhooked first, so a walk in progress skips the component from this moment on.
  unhook(c);
  c.OnDisable();
}

// Adds the component to one list per bit set in its type's mask: a mask of 5 (bits 0 and 2) puts
// it in the Update and FixedUpdate lists. `_hookedUp` keeps a repeated call from adding it twice.
void World::hookUp(Component& c) {
  if (c._hookedUp) return;
  c._hookedUp = true;
  unsigned hooks = c.componentType().hooks;
  for (int h = 0; h < kSlotCount; ++h)
    if (hooks & (1u << h)) {
      c._hookIndex[h] = static_cast<int32_t>(_hooks[h].items.size());
      _hooks[h].items.push_back(&c);
    }
}

void World::unhook(Component& c) {
  if (!c._hookedUp) return;
  c._hookedUp = false;
  for (int h = 0; h < kSlotCount; ++h)
    if (c._hookIndex[h] >= 0) {
      // The slot is emptied, not erased, because a walk may be going through this list by index;
      // erasing would shift an entry past it unvisited. `compact` closes the gap later.
      _hooks[h].items[c._hookIndex[h]] = nullptr;
      _hooks[h].needsCompaction = true;
      c._hookIndex[h] = -1;
    }
}

// Slides the live entries forward in order and rewrites their stored indices: A, null, B becomes
// A, B, and B's index goes from 2 to 1. Must not run during a walk of the same list.
void World::compact(HookList& list, int hook) {
  size_t out = 0;
  for (Component* c : list.items)
    if (c) {
      c->_hookIndex[hook] = static_cast<int32_t>(out);
      list.items[out++] = c;
    }
  list.items.resize(out);
  list.needsCompaction = false;
}

template <class Fn>
void World::walk(int hook, Fn&& fn) {
  HookList& list = _hooks[hook];
  // A hook may start a nested walk of the same list; compacting then would move entries under the
  // outer walk's index.
  if (list.walking == 0 && list.needsCompaction) compact(list, hook);
  ++list.walking;
  size_t n = list.items.size();  // entries added during the walk wait for the next pass
  for (size_t i = 0; i < n; ++i)
    if (Component* c = list.items[i]) fn(*c);
  --list.walking;
}

// Runs Start for everything queued, and repeats while Start calls queue more, so components
// created by a Start are started in the same flush.
void World::flushStarts() {
  while (!_startQueue.empty()) {
    // Swapping leaves an empty queue to collect newcomers and keeps the reserved storage of both
    // vectors.
    _startBatch.swap(_startQueue);
    for (size_t i = 0; i < _startBatch.size(); ++i) {
      Component* c = _startBatch[i];
      // Cleared even for a component skipped below, so that enabling it later can queue it again.
      c->_pendingStart = false;
      if (c->_started || !c->isActiveAndEnabled()) continue;
      // Set before Start, so that switching off and on inside Start does not queue a second one.
      c->_started = true;
      c->Start();
      if (c->isActiveAndEnabled()) hookUp(*c);
    }
    _startBatch.clear();
  }
}

void World::runGuiHooks() {
  walk(kSlotOnGUI, [](Component& c) { c.OnGUI(); });
}

// ---- destruction -------------------------------------------------------------------------------------------------

void World::Destroy(GameObject* object, float delay) {
  if (!object) return;
  if (delay > 0) {
    // Held by handle, since the target may go before its time. The deadline is in game time, so a
    // time scale of zero holds it back.
    _delayedDestroys.push_back({object->handle(), _time.gameTime + delay});
    return;
  }
  // A second request in the same frame is ignored, so the object is queued once. It stays in
  // memory until `processDestructions`.
  if (object->_destroyed) return;
  object->_destroyed = true;
  _pendingObjectDestroys.push_back(object);
}

void World::Destroy(Component* component, float delay) {
  if (!component) return;
  if (delay > 0) {
    _delayedDestroys.push_back({component->handle(), _time.gameTime + delay});
    return;
  }
  if (component->_destroyed) return;
  component->_destroyed = true;
  _pendingComponentDestroys.push_back(component);
}

// Marks entries and frees nothing, because a routine may be deactivating its own object and its
// frame is then still running. Entries whose owner no longer resolves are marked as well.
void World::stopRoutinesOf(GameObject& object) {
  for (auto& e : _routines) {
    if (e->dead) continue;
    Object* owner = Handles::Resolve(e->owner);
    if (!owner || &static_cast<Component*>(owner)->gameObject() == &object) e->dead = true;
  }
}

void World::destroyComponentNow(Component& c) {
  GameObject& o = c.gameObject();
  if (c._awoken && c._enabled && o._activeInHierarchy) disableComponent(c);
  if (c._awoken) c.OnDestroy();
  // Detaching follows OnDestroy, so routines and delayed calls started by that hook are dropped
  // too.
  unhook(c);
  StopRoutines(c);
  CancelInvokes(c);
  // The start queue holds raw pointers, so the entry must go before the component is freed.
  std::erase(_startQueue, &c);
  _componentCount -= std::min<size_t>(_componentCount, 1);
  auto it = std::find_if(o._components.begin(), o._components.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != o._components.end()) {
    // This frees the component; `c` is dangling from here on.
    o._components.erase(it);
    ++o._componentChanges;
  }
}

// Each phase covers the whole tree before the next begins: mark, disable, OnDestroy, detach, free.
// A hook can therefore still reach the other objects and components of the tree, since freeing
// comes last.
void World::destroyNow(GameObject& root) {
  std::vector<GameObject*> tree{&root};  // parent first
  for (size_t i = 0; i < tree.size(); ++i)
    for (GameObject* child : tree[i]->children()) tree.push_back(child);
  for (GameObject* o : tree) o->_destroyed = true;
  for (GameObject* o : tree)
    if (o->_activeInHierarchy) {
      // Cleared before the hooks run, as `objectActivityChanged` expects, so OnDisable sees the
      // object as inactive.
      o->_activeInHierarchy = false;
      objectActivityChanged(*o, false);
    }
  for (GameObject* o : tree)
    for (size_t i = 0; i < o->_components.size(); ++i) {
      Component& c = *o->_components[i];
      if (c._awoken) c.OnDestroy();
    }
  for (GameObject* o : tree)
    for (const auto& c : o->_components) {
      unhook(*c);
      StopRoutines(*c);
      CancelInvokes(*c);
      std::erase(_startQueue, c.get());
    }
  if (GameObject* parent = root.parentObject()) {
    std::erase(parent->children(), &root);
    if (parent->_transform._watchedChildren) parent->_transform.refreshWatchedChildren();  // indices moved
  }
  else removeFromRoots(root);
  // The list has parents before children, so going backwards frees children first.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* o = *it;
    // The children were freed on earlier turns, so these pointers are already stale.
    o->children().clear();
    _componentCount -= std::min(_componentCount, o->_components.size());
    o->_components.clear();
    // Leaves a null slot behind, which keeps the `_worldIndex` of the other objects valid and is
    // why loops over `_objects` test for null.
    _objects[o->_worldIndex].reset();
    --_objectCount;
  }
}

// Due delayed requests first join the pending lists, then those lists are drained, components
// ahead of objects.
void World::processDestructions() {
  for (size_t i = 0; i < _delayedDestroys.size();) {
    if (_delayedDestroys[i].at <= _time.gameTime) {
      Object* target = Handles::Resolve(_delayedDestroys[i].target);
      // The next entry moves into this position, so `i` stays. A target that no longer resolves
      // fails both casts below and its entry is simply dropped.
      _delayedDestroys.erase(_delayedDestroys.begin() + static_cast<long>(i));
      if (auto* o = dynamic_cast<GameObject*>(target)) Destroy(o);
      else if (auto* c = dynamic_cast<Component*>(target)) Destroy(c);
    } else {
      ++i;
    }
  }
  // Destroy hooks may destroy more: loop until nothing is pending. Pending entries are re-checked through
  // handles because an earlier destruction in the same batch may already have freed them.
  while (!_pendingComponentDestroys.empty() || !_pendingObjectDestroys.empty()) {
    std::vector<HandleId> components, objects;
    for (Component* c : _pendingComponentDestroys) components.push_back(c->handle());
    for (GameObject* o : _pendingObjectDestroys) objects.push_back(o->handle());
    // Emptied before any hook runs, so that `Destroy` calls made by hooks collect here for the
    // next round.
    _pendingComponentDestroys.clear();
    _pendingObjectDestroys.clear();
    for (HandleId id : components)
      if (auto* c = static_cast<Component*>(Handles::Resolve(id))) destroyComponentNow(*c);
    for (HandleId id : objects)
      if (auto* o = static_cast<GameObject*>(Handles::Resolve(id))) destroyNow(*o);
  }
  // Compact the owner list, keeping creation order.
  if (_objects.size() > _objectCount * 2 + 64) {
    // The threshold saves small worlds from constant compaction: with ten live objects it takes
    // more than 84 slots to get here.
    size_t out = 0;
    for (auto& o : _objects)
      if (o) {
        o->_worldIndex = out;
        _objects[out++] = std::move(o);
      }
    _objects.resize(out);
  }
}

// ---- cloning -----------------------------------------------------------------------------------------------------

namespace {
// Pairs each copied object or component with its copy. `find` gives an empty handle for anything
// outside the copied tree.
struct CloneMap {
  std::vector<std::pair<HandleId, HandleId>> pairs;
  HandleId find(HandleId id) const {
    for (const auto& [from, to] : pairs)
      if (from == id) return to;
    return {};
  }
};

// A cheap filter: records and lists pass without a look inside, and `remapValue` sorts out their
// contents.
bool mayHoldRefs(const ValueType& t) {
  switch (t.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
    case ValueKind::Record:
    case ValueKind::List: return true;
    default: return false;
  }
}

// Rewrites references in place, descending into records and lists. If A and its child B are
// copied, a reference to B becomes one to B's copy, while a reference to an object outside the
// tree stays as it is.
void remapValue(void* value, const ValueType& type, const CloneMap& map) {
  switch (type.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: {
      auto* id = static_cast<HandleId*>(value);  // every Ref<T> is exactly one HandleId
      if (HandleId to = map.find(*id)) *id = to;
      break;
    }
    case ValueKind::Record:
      for (const FieldInfo& f : type.fields)
        if (mayHoldRefs(*f.type)) remapValue(f.get(value), *f.type, map);
      break;
    case ValueKind::List:
      if (mayHoldRefs(*type.element))
        for (size_t i = 0, n = type.size(value); i < n; ++i) remapValue(type.at(value, i), *type.element, map);
      break;
    default: break;
  }
}

// Goes from the type itself up its chain of bases, so inherited fields are included.
void forEachField(const ComponentType& type, const std::function<void(const FieldInfo&)>& fn) {
  for (const ComponentType* t = &type; t; t = t->base)
    for (const FieldInfo& f : t->fields) fn(f);
}
}  // namespace

// `remapValue` reads and writes references through a `HandleId` pointer, which depends on this
// size.
static_assert(sizeof(Ref<GameObject>) == sizeof(HandleId));

// Works in three stages. The whole tree is built first, because a field may refer to an object
// copied later; then references are remapped; hooks are let loose last, so Awake finds fields that
// already point into the copy.
GameObject* World::Clone(GameObject& original, GameObject* parent) {
  CloneMap map;
  std::vector<std::pair<Component*, Component*>> copies;
  std::function<GameObject*(GameObject&, GameObject*)> copyTree = [&](GameObject& from, GameObject* under) {
    GameObject* to = BeginObject(from.name(), under);
    to->_tag = from._tag;
    to->_layer = from._layer;
    to->_activeSelf = from._activeSelf;
    to->_dataId = from._dataId;
    to->transform().setLocalPosition(from.transform().localPosition());
    to->transform().setLocalRotation(from.transform().localRotation());
    to->transform().setLocalScale(from.transform().localScale());
    map.pairs.emplace_back(from.handle(), to->handle());
    for (const auto& c : from._components) {
      const ComponentType& type = c->componentType();
      // Components of types that cannot be created this way are left out of the copy.
      if (!type.creatable) continue;
      std::unique_ptr<Component> copy = type.factory();
      forEachField(type, [&](const FieldInfo& f) { f.type->copy(f.get(static_cast<Component*>(copy.get())), f.get(static_cast<Component*>(c.get()))); });
      // Written straight to the field, so no enable hook runs for it here.
      copy->_enabled = c->_enabled;
      Component* raw = to->attach(std::move(copy));
      map.pairs.emplace_back(c->handle(), raw->handle());
      copies.emplace_back(c.get(), raw);
    }
    for (size_t i = 0; i < from.children().size(); ++i) copyTree(*from.children()[i], to);
    return to;
  };
  GameObject* root = copyTree(original, parent);
  for (const auto& copied : copies) {
    Component* to = copied.second;  // a named local: clang 14 cannot capture a structured binding
    forEachField(to->componentType(), [&](const FieldInfo& f) {
      if (mayHoldRefs(*f.type)) remapValue(f.get(to), *f.type, map);
    });
  }
  FinishConstruction(root);
  return root;
}

GameObject* World::Clone(GameObject& original, Vec3 position, Quat rotation) {
  // Build the copy inactive and place it before its hooks run, so Awake sees the final pose.
  bool wasActive = original._activeSelf;
  // Set through the field and not `SetActive`, so the original gets no hooks; the copy takes over
  // this value as its own flag.
  original._activeSelf = false;
  GameObject* root = Clone(original, nullptr);
  original._activeSelf = wasActive;
  root->transform().setPositionAndRotation(position, rotation);
  // If the original was active, the copy's hooks run here; otherwise it stays inactive.
  root->SetActive(wasActive);
  return root;
}

// ---- routines ----------------------------------------------------------------------------------------------------

RoutineId World::StartRoutine(Component& owner, Routine routine) {
  // An empty or finished routine has nothing to run; 0 is returned here and for an inactive owner.
  if (routine.done()) return 0;
  if (!owner.gameObject().activeInHierarchy()) {
    Log::Error("a routine cannot start on inactive \"" + owner.gameObject().name() + "\"");
    return 0;
  }
  std::unique_ptr<RoutineEntry> entry;
  if (_spareRoutines.empty()) {
    entry = std::make_unique<RoutineEntry>();
    // Seventeen routines at once, with all 16 spares in use, give both lists room for 34, so
    // returning entries to the spares does not allocate either.
    const size_t made = _routines.size() + 1;  // with no spare, every entry made is in the list: room for twice that
    _routines.reserve(2 * made);
    _spareRoutines.reserve(2 * made);
  } else {
    entry = std::move(_spareRoutines.back());
    _spareRoutines.pop_back();
  }
  RoutineEntry* e = entry.get();
  e->dead = false;
  // A reused entry still carries the wait of its previous routine.
  e->wait = {};
  e->id = _nextRoutineId++;
  e->owner = owner.handle();
  e->routine = std::move(routine);
  // Nested routines inherit this pointer when awaited, so the whole chain reports its waits to
  // this one entry.
  e->routine.handle().promise().wait = &e->wait;
  _routines.push_back(std::move(entry));
  e->wait.leaf = e->routine.handle();
  auto leaf = e->wait.leaf;
  // `None` is not due in any pass, so the entry cannot be resumed while it is already running.
  e->wait.kind = RoutineWait::Kind::None;
  // Runs the routine up to its first wait before this function returns. One that ends without
  // waiting is marked dead just below, yet its id is still returned.
  leaf.resume();
  if (e->routine.done()) e->dead = true;
  return e->id;
}

// Marks the entry and leaves its frame alone, since a routine may stop itself while running; the
// sweep in `resumeRoutines` destroys the frame.
void World::StopRoutine(RoutineId id) {
  for (auto& e : _routines)
    if (e->id == id) e->dead = true;
}

void World::StopRoutines(const Component& owner) {
  for (auto& e : _routines)
    if (e->owner == owner.handle()) e->dead = true;
}

size_t World::routineCount() const {
  size_t n = 0;
  // Dead entries stay in the list until the next sweep and must not be counted.
  for (const auto& e : _routines) n += !e->dead;
  return n;
}

// Runs twice a frame: after Update for time and frame waits, and after rendering for end-of-frame
// waits. Each pass ends by sweeping out dead entries, when none of the routines it resumed is
// still running.
void World::resumeRoutines(bool endOfFrame) {
  size_t n = _routines.size();  // routines started while resuming ran up to their first wait already
  for (size_t i = 0; i < n; ++i) {
    // The entry lives behind a pointer, so this reference holds even if a routine starts others
    // and the list grows.
    RoutineEntry& e = *_routines[i];
    if (e.dead) continue;
    if (!Handles::Resolve(e.owner)) {
      e.dead = true;
      continue;
    }
    bool due = false;
    switch (e.wait.kind) {
      // A two-second wait begun at game time 10 comes due in the first frame whose game time is 12
      // or more.
      case RoutineWait::Kind::Seconds: due = !endOfFrame && _time.gameTime >= e.wait.until; break;
      // Strictly greater, so a `NextFrame` begun during Update of frame 7 is passed over later in
      // frame 7 and resumes in frame 8.
      case RoutineWait::Kind::Frame: due = !endOfFrame && _time.frameCount > e.wait.frame; break;
      case RoutineWait::Kind::EndOfFrame: due = endOfFrame; break;
      case RoutineWait::Kind::None: due = false; break;
    }
    if (!due) continue;
    auto leaf = e.wait.leaf;
    e.wait.kind = RoutineWait::Kind::None;
    // Resumes the innermost routine. When it ends, its final awaiter hands control to the parent
    // within this same call, so checking the outermost routine afterwards is enough.
    leaf.resume();
    if (_routines[i]->routine.done()) _routines[i]->dead = true;
  }
  size_t kept = 0;
  for (size_t i = 0; i < _routines.size(); ++i) {
    if (!_routines[i]->dead) {
      if (kept != i) _routines[kept] = std::move(_routines[i]);
      ++kept;
      continue;
    }
    _routines[i]->routine = Routine();  // its frame goes now, as when the entry itself went
    _spareRoutines.push_back(std::move(_routines[i]));
  }
  // Cuts off the tail, which holds emptied pointers after the moves above.
  _routines.resize(kept);
}

void World::Invoke(Component& owner, std::string_view method, float delay) {
  // The name is looked up now, so an unknown one is logged at the call and not when the delay has
  // passed.
  const MethodInfo* m = owner.componentType().findMethod(method);
  if (!m) {
    Log::Error("Invoke: " + owner.componentType().name + " has no operation " + std::string(method));
    return;
  }
  // A negative delay counts as zero. With zero, a call made from Update runs later in the same
  // frame, one made from LateUpdate in the next.
  _invokes.push_back({owner.handle(), m, _time.gameTime + std::max(0.0f, delay)});
}

void World::CancelInvokes(const Component& owner) {
  std::erase_if(_invokes, [&](const InvokeEntry& e) { return e.owner == owner.handle(); });
}

// Due calls are taken out before any of them runs, so a method may schedule or cancel calls
// without disturbing the loop; what it schedules waits for a later frame. They run in the order
// they were scheduled, not by deadline.
void World::runInvokes() {
  std::vector<InvokeEntry> due;
  for (size_t i = 0; i < _invokes.size();) {
    if (_invokes[i].at <= _time.gameTime) {
      due.push_back(_invokes[i]);
      _invokes.erase(_invokes.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  for (const InvokeEntry& e : due)
    if (auto* c = static_cast<Component*>(Handles::Resolve(e.owner))) e.method->call(*c, {});
}

// ---- frame loop --------------------------------------------------------------------------------------------------

void World::setTimeScale(float scale) { _time.timeScale = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f; }

// Catches fixed time up with game time. From zero, a frame of 1/60 s runs no step and the second
// frame runs one; a capped frame of 1/3 s runs 16 and leaves the remainder for later.
void World::runFixedSteps() {
  constexpr double kFixed = Time::kFixedDeltaTime;
  // The small tolerance keeps rounding in the two sums from putting off a step that is due.
  while (_time.fixedTime + kFixed <= _time.gameTime + 1e-9) {
    _time.fixedTime += kFixed;
    // While set, `Time` reports the fixed step length and fixed time to the hooks.
    _time.inFixedStep = true;
    flushStarts();
    walk(kSlotFixedUpdate, [](Component& c) { c.FixedUpdate(); });
    for (size_t i = 0; i < _services.size(); ++i) _services[i].second->fixedStep();
    _time.inFixedStep = false;
  }
}

// Speed scales the measured length before anything else, so it slows real time as well as game
// time: at 0.5 a tick of 1/60 s counts as 1/120 s.
void World::step() { stepFrame(_speed == 1 ? _clock->tick() : _clock->tick() * _speed); }

void World::setSpeed(float speed) { _speed = std::clamp(speed, 0.05f, 1.0f); }

void World::step(int frames) {
  for (int i = 0; i < frames; ++i) step();
}

void World::stepFrame(double realSeconds) {
  makeCurrent();
  // A negative or non-finite length counts as an empty frame.
  double real = std::isfinite(realSeconds) ? std::max(0.0, realSeconds) : 0.0;
  // Takes the uncapped length: a one-second stall adds 1 here but at most 1/3 to game time at
  // scale 1.
  _time.realTime += real;
  _time.unscaledDeltaTime = static_cast<float>(std::min(real, static_cast<double>(Time::kMaximumDeltaTime)));
  _time.frameDelta = _time.unscaledDeltaTime * _time.timeScale;
  _time.gameTime += _time.frameDelta;
  // Raised before any hook or routine runs, since `NextFrame` waits compare against it.
  ++_time.frameCount;

  flushStarts();
  runFixedSteps();
  for (size_t i = 0; i < _services.size(); ++i) _services[i].second->input();
  // Fixed steps and input may have created components; they get Start before this frame's Update.
  flushStarts();
  walk(kSlotUpdate, [](Component& c) { c.Update(); });
  resumeRoutines(false);
  runInvokes();
  for (size_t i = 0; i < _services.size(); ++i) _services[i].second->animate();
  flushStarts();
  walk(kSlotLateUpdate, [](Component& c) { c.LateUpdate(); });
  for (size_t i = 0; i < _services.size(); ++i) _services[i].second->render();
  resumeRoutines(true);
  for (size_t i = 0; i < _services.size(); ++i) _services[i].second->endFrame();
  // Comes after the frame's hooks and routines, so objects destroyed during the frame remain in
  // memory until here.
  processDestructions();
  if (_hasPendingScene) {
    // Cleared, with the name moved out, before the loader runs, so a `LoadScene` made during
    // loading is kept for the next frame.
    _hasPendingScene = false;
    std::string name = std::move(_pendingScene);
    if (!_sceneLoader) Log::Error("no scene loader installed; cannot load scene \"" + name + "\"");
    else if (!_sceneLoader(*this, name)) Log::Error("scene \"" + name + "\" could not be loaded; the current scene stays");
  }
}

// Just records the request; `stepFrame` acts on it after destructions, and the last call before
// then wins.
void World::LoadScene(std::string name) {
  _pendingScene = std::move(name);
  _hasPendingScene = true;
}

void World::AnnounceSceneLoaded() {
  for (size_t i = 0; i < _services.size(); ++i) _services[i].second->sceneLoaded();
}

// Destroys the roots not marked to survive, and does so before returning instead of at the end of
// the frame. Other pending or due destructions are carried out along with them.
void World::UnloadScene() {
  for (GameObject* root : std::vector<GameObject*>(_roots))
    if (!root->_dontDestroyOnLoad) Destroy(root);
  processDestructions();
}

}  // namespace lb
