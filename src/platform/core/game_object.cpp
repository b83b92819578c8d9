/*
 * Keeps the scene tree: each transform holds a local pose and caches a world pose that is worked
 * out only when read. Setters mark the subtree stale, which also queues the watches linked there;
 * a read then refreshes the parents first. Counts and bits for watched children, kept up through
 * linking, unlinking and re-parenting, let a change cross an already stale subtree along the
 * watched branches only. Game objects own their components, pass activity down the tree and tell
 * the world what changed.
 */
#include "platform/core/game_object.hpp"

#include "platform/core/component.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

#include <algorithm>
#include <bit>

namespace lb {

// ---- Transform ---------------------------------------------------------------------------------------------------

void Transform::markDirty() {
  ++_version;
  // A watch already queued keeps its entry, so many changes between two visits of its service cost
  // one slot.
  for (TransformWatch* w = _watch; w; w = w->next)
    if (!w->queued) {
      w->queued = true;
      w->slot = static_cast<uint32_t>(w->queue->size());
      w->queue->push_back(w);
    }
  // A child is only ever clean below a clean parent, so a dirty transform's subtree is already dirty: only the
  // way down to the watches there goes on (they may have been taken out of their queue since), so a service
  // never has to read a world matrix just to hear of the next change.
  if (_dirty) {
    if (_watchesBelow != 0) markWatchedChildren();
    return;
  }
  _dirty = true;
  for (GameObject* child : _children) child->_transform.markDirty();
}

// Takes the cheapest route the marks allow: the single child, a scan of the list, or the set bits.
// `m & (m - 1)` drops the lowest bit, so 0b1010 visits child 1, then child 3.
void Transform::markWatchedChildren() {
  if (_watchedChild) return _watchedChild->_transform.markDirty();  // without reading the list of children
  if (_watchedChildren & kScanChildren) {
    for (GameObject* child : _children)
      if (child->_transform.watched()) child->_transform.markDirty();
    return;
  }
  for (uint64_t m = _watchedChildren; m; m &= m - 1) _children[std::countr_zero(m)]->_transform.markDirty();
}

void Transform::setWatchedChild(size_t index, bool watched) {
  // Bit 63 means "scan", so child 63 and all later ones share it. Clearing it for one of them
  // could hide another, so it stays set until a full refresh.
  if (index >= 63) {
    if (watched) _watchedChildren |= kScanChildren;  // cleared only by a full refresh
  } else {
    const uint64_t bit = uint64_t{1} << index;
    _watchedChildren = watched ? _watchedChildren | bit : _watchedChildren & ~bit;
  }
  const uint64_t m = _watchedChildren;
  // Tests for exactly one bit: 0b0100 & 0b0011 is 0, while 0b0110 & 0b0101 is not. The scan bit
  // alone would pass too but names no child, so it is excluded.
  const bool one = m && !(m & (m - 1)) && !(m & kScanChildren);
  _watchedChild = one ? _children[std::countr_zero(m)] : nullptr;
}

void Transform::refreshWatchedChild(const Transform& child) {
  for (size_t i = 0; i < _children.size(); ++i)
    if (&_children[i]->_transform == &child) return setWatchedChild(i, child.watched());
}

void Transform::refreshWatchedChildren() {
  _watchedChildren = 0;
  _watchedChild = nullptr;
  for (size_t i = 0; i < _children.size(); ++i)
    if (_children[i]->_transform.watched()) setWatchedChild(i, true);
}

uint32_t Transform::watchCount() const {
  uint32_t n = _watchesBelow;
  for (const TransformWatch* w = _watch; w; w = w->next) ++n;
  return n;
}

// Each count is adjusted before the next level up reads it, because `refreshWatchedChild` asks
// `watched()` of the child just left. For the same reason callers change `_watch` before calling
// this.
void Transform::countWatchesAbove(int64_t count) {
  const Transform* from = this;
  for (Transform* t = parent(); t; from = t, t = t->parent()) {
    t->_watchesBelow = static_cast<uint32_t>(t->_watchesBelow + count);
    t->refreshWatchedChild(*from);
  }
}

void Transform::addWatch(TransformWatch& watch) {
  watch.next = _watch;
  _watch = &watch;
  countWatchesAbove(1);
}

void Transform::removeWatch(TransformWatch& watch) {
  watch.dequeue();
  // `at` points at the link leading to the current watch, so removing the first or a later one is
  // the same assignment. A watch that is not in the list changes no counts.
  for (TransformWatch** at = &_watch; *at; at = &(*at)->next)
    if (*at == &watch) {
      *at = watch.next;
      countWatchesAbove(-1);
      break;
    }
  watch.next = nullptr;
}

// Asking the parent for its matrix refreshes it first, up to the nearest clean ancestor. This
// keeps the rule `markDirty` relies on: no clean child below a stale parent. The rotation is
// multiplied separately, so scale never enters it.
void Transform::updateWorld() const {
  if (!_dirty) return;
  Mat4 local = TRS(_localPosition, _localRotation, _localScale);
  if (Transform* p = parent()) {
    _localToWorld = p->localToWorld() * local;
    _worldRotation = glm::normalize(p->rotation() * _localRotation);
  } else {
    _localToWorld = local;
    _worldRotation = _localRotation;
  }
  _dirty = false;
}

void Transform::setLocalPosition(Vec3 p) {
  _localPosition = p;
  markDirty();
}
void Transform::setLocalRotation(Quat q) {
  _localRotation = glm::normalize(q);
  markDirty();
}
void Transform::setLocalPositionAndRotation(Vec3 p, Quat q) {
  _localPosition = p;
  _localRotation = glm::normalize(q);
  markDirty();
}
void Transform::setLocalScale(Vec3 s) {
  _localScale = s;
  markDirty();
}
Vec3 Transform::localEulerAngles() const { return EulerAngles(_localRotation); }
void Transform::setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Euler(degrees)); }

const Mat4& Transform::localToWorld() const {
  updateWorld();
  return _localToWorld;
}
Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }
Quat Transform::rotation() const {
  updateWorld();
  return _worldRotation;
}
Vec3 Transform::lossyScale() const {
  // Multiplies axis by axis and ignores rotation: (1, 2, 1) under (3, 1, 1) gives (3, 2, 1).
  Vec3 s = _localScale;
  for (Transform* p = parent(); p; p = p->parent()) s *= p->_localScale;
  return s;
}

void Transform::setPosition(Vec3 p) {
  Transform* par = parent();
  setLocalPosition(par ? Vec3(par->worldToLocal() * Vec4(p, 1.0f)) : p);
}
void Transform::setRotation(Quat q) {
  Transform* par = parent();
  // Solves parent * local = q for the local rotation.
  setLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}
void Transform::setPositionAndRotation(Vec3 p, Quat q) {
  setPosition(p);
  setRotation(q);
}
Vec3 Transform::eulerAngles() const { return EulerAngles(rotation()); }
void Transform::setEulerAngles(Vec3 degrees) { setRotation(Euler(degrees)); }

Vec3 Transform::forward() const { return rotation() * kForward; }
Vec3 Transform::right() const { return rotation() * kRight; }
Vec3 Transform::up() const { return rotation() * kUp; }

Vec3 Transform::TransformPoint(Vec3 local) const { return lb::TransformPoint(localToWorld(), local); }
Vec3 Transform::InverseTransformPoint(Vec3 world) const { return lb::TransformPoint(worldToLocal(), world); }
Vec3 Transform::TransformDirection(Vec3 local) const { return rotation() * local; }
Vec3 Transform::InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }
Vec3 Transform::TransformVector(Vec3 local) const { return lb::TransformVector(localToWorld(), local); }
Vec3 Transform::InverseTransformVector(Vec3 world) const { return lb::TransformVector(worldToLocal(), world); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == _parent) return;
  GameObject* oldParent = _owner->parentObject();
  // Starts at the new parent itself, so a transform cannot become its own parent either; a loop
  // would leave walks to the root without an end.
  for (Transform* t = newParent; t; t = t->parent())
    if (t == this) {
      Log::Error("cannot make \"" + _owner->name() + "\" a child of its own descendant");
      return;
    }
  // Read while the old parents are still linked, since these values depend on them.
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossyScale();
  const int64_t watches = watchCount();
  // Must run before `_parent` changes, as the count climbs through it. The matching call below
  // needs the child to be in the new parent's list already, where its index is looked up.
  if (watches) countWatchesAbove(-watches);
  if (oldParent) {
    auto& siblings = _parent->_children;
    // Looked for from the end: the child leaving is most often the one that came last (a pool's holder).
    siblings.erase(std::find(siblings.rbegin(), siblings.rend(), _owner).base() - 1);
    // The leaving child's bit is still set at this point, because its own watches did not change;
    // rebuilding the marks drops it.
    if (_parent->_watchedChildren) _parent->refreshWatchedChildren();  // indices moved
  }
  _parent = newParent;
  if (newParent) newParent->_children.push_back(_owner);
  if (watches) countWatchesAbove(watches);
  if (worldPositionStays) {
    Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3(1);
    // Undoes the parent's scale: world 6 under parent 2 gives local 3, under -2 gives -3. The 1e-6
    // floor keeps the division finite when a parent axis is 0.
    _localScale = scale / glm::max(glm::abs(parentScale), Vec3(1e-6f)) * glm::sign(parentScale);
    markDirty();
    setPosition(pos);
    setRotation(rot);
  } else {
    markDirty();
  }
  _owner->world().parentChanged(*_owner, oldParent);
}

size_t Transform::childCount() const { return _children.size(); }
void Transform::reserveChildren(size_t count) { _children.reserve(count); }
Transform* Transform::GetChild(size_t index) const {
  return index < _children.size() ? &_children[index]->_transform : nullptr;
}

// Takes one name per step: "Armature/Hips" finds the child Armature, then Hips among its children.
// Only the first match at each level is followed, so a later sibling of the same name is not tried
// when the rest of the path fails.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (GameObject* child : at->_children)
      if (child->name() == part && !child->isDestroyed()) {
        next = &child->_transform;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

// A child's whole subtree is searched before its next sibling, so a deep match under an early
// child wins over a later direct child.
Transform* Transform::FindDeep(std::string_view name) const {
  for (GameObject* child : _children) {
    if (child->name() == name) return &child->_transform;
    if (Transform* t = child->_transform.FindDeep(name)) return t;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == &ancestor) return true;
  return false;
}

Transform* Transform::root() const {
  Transform* t = const_cast<Transform*>(this);
  while (Transform* p = t->parent()) t = p;
  return t;
}

// ---- GameObject --------------------------------------------------------------------------------------------------

GameObject::GameObject(World& world, std::string name) : _world(&world), _name(std::move(name)), _transform(*this) {}

// Components go first, while the rest of their object is still whole (they are declared before it).
GameObject::~GameObject() { _components.clear(); }

void GameObject::setLayer(int layer) { _layer = std::clamp(layer, 0, 31); }

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  if (_constructing) return;
  GameObject* parent = parentObject();
  refreshActive(parent ? parent->_activeInHierarchy : true);
}

// Parent first, then each child in order; components in the order they were added.
void GameObject::refreshActive(bool parentActive) {
  bool now = parentActive && _activeSelf && !_constructing;
  if (now != _activeInHierarchy) {
    // Set before the world is told, so hooks see the new state. The loop below reads the member
    // afresh for each child, in case a hook switched this object again.
    _activeInHierarchy = now;
    _world->objectActivityChanged(*this, now);
  }
  // Children are visited by index: a hook above may have added or removed some.
  const auto& children = _transform._children;
  for (size_t i = 0; i < children.size(); ++i) children[i]->refreshActive(_activeInHierarchy);
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->_owner = this;
  // The component is owned and listed before the world hears of it, so hooks run from there can
  // already find it on its object.
  _components.push_back(std::move(component));
  ++_componentChanges;
  _world->componentAttached(*raw);
  return raw;
}

Component* GameObject::GetComponentByName(std::string_view typeName) const {
  const ComponentType* wanted = ComponentRegistry::Find(typeName);
  if (!wanted) return nullptr;
  for (const auto& c : _components)
    if (c->componentType().isA(*wanted)) return c.get();
  return nullptr;
}

void GameObject::SendMessage(std::string_view name, const MessageArg& arg, bool requireReceiver) {
  if (!_activeInHierarchy) return;
  bool received = false;
  // A handler may destroy this object; `self` then reads false and the loop leaves without
  // touching the component list again.
  Ref<GameObject> self(this);
  // By index and up to the count at the start: handlers may add components.
  size_t count = _components.size();
  for (size_t i = 0; i < count && i < _components.size(); ++i) {
    Component& c = *_components[i];
    if (const MethodInfo* m = c.componentType().findMethod(name)) {
      received = true;
      m->call(c, arg);
      if (!self) return;
    }
  }
  if (!received && requireReceiver)
    Log::Error("SendMessage " + std::string(name) + " has no receiver on \"" + _name + "\"");
}

std::string ObjectPath(const GameObject& object) {
  std::string path = object.name();
  // Each parent's name goes in front, so the walk up yields a path that starts at the root.
  for (const Transform* t = object.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

}  // namespace lb
