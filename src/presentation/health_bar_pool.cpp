#include "presentation/health_bar_pool.hpp"

#include "platform/ui/rect_transform.hpp"
#include "presentation/pool_holder.hpp"

#include <algorithm>

namespace lb {

namespace {

// Room for this many bars before the lists grow; a level shows a handful of enemies at a time.
constexpr size_t kReservedBars = 32;

bool holdsRefs(const ValueType& type) {
  switch (type.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: return true;
    case ValueKind::Record:
      for (const FieldInfo& f : type.fields)
        if (holdsRefs(*f.type)) return true;
      return false;
    case ValueKind::List: return holdsRefs(*type.element);
    default: return false;
  }
}

/// The components a clone of `object` has, in order (a clone leaves out those that cannot be created).
template <class Fn>
void forEachCopied(const GameObject& object, Fn&& fn) {
  for (const auto& c : object.components())
    if (c->componentType().creatable) fn(*c);
}

/// Whether `copy` is still a clone of `original` in shape: names, ids, component types and children.
bool sameShape(const GameObject& copy, const GameObject& original) {
  if (copy.name() != original.name() || copy.dataId() != original.dataId()) return false;
  size_t count = 0;
  bool same = true;
  forEachCopied(original, [&](const Component& c) {
    same = same && count < copy.components().size() && &copy.components()[count]->componentType() == &c.componentType();
    ++count;
  });
  const Transform& to = copy.transform();
  const Transform& from = original.transform();
  if (!same || count != copy.components().size() || to.childCount() != from.childCount()) return false;
  for (size_t i = 0; i < to.childCount(); ++i)
    if (!sameShape(to.GetChild(i)->gameObject(), from.GetChild(i)->gameObject())) return false;
  return true;
}

/// Puts the template's state back on a copy of the same shape: places, active flags, enabled flags and every field
/// that holds no reference (those point inside the copy, or were set by the user of the bar).
void restore(GameObject& copy, const GameObject& original) {
  Transform& to = copy.transform();
  const Transform& from = original.transform();
  to.setLocalPosition(from.localPosition());
  to.setLocalRotation(from.localRotation());
  to.setLocalScale(from.localScale());
  copy.SetActive(original.activeSelf());
  size_t i = 0;
  forEachCopied(original, [&](const Component& c) {
    Component& into = *copy.components()[i++];
    into.setEnabled(c.enabled());
    for (const ComponentType* t = &c.componentType(); t; t = t->base)
      for (const FieldInfo& f : t->fields)
        if (!holdsRefs(*f.type)) f.type->copy(f.get(static_cast<Component*>(&into)), f.get(static_cast<const Component*>(&c)));
  });
  for (size_t k = 0; k < to.childCount(); ++k) restore(to.GetChild(k)->gameObject(), from.GetChild(k)->gameObject());
}

void forEachRect(GameObject& object, void (*fn)(RectTransform&)) {
  if (auto* rect = object.GetComponent<RectTransform>()) fn(*rect);
  for (size_t i = 0; i < object.transform().childCount(); ++i) forEachRect(object.transform().GetChild(i)->gameObject(), fn);
}

}  // namespace

GameObject& HealthBarPool::holder() { return PoolHolder(_world, _holder, "HealthBarPool"); }

HealthBarPool::Pool& HealthBarPool::poolOf(GameObject& prototype) {
  for (Pool& p : _pools)
    if (p.prototype.get() == &prototype) return p;
  // The pool of a template that went (a scene loaded again) serves the next one.
  auto free = std::find_if(_pools.begin(), _pools.end(), [](const Pool& p) { return !p.prototype && p.idle.empty(); });
  Pool& p = free != _pools.end() ? *free : _pools.emplace_back();
  p.prototype = &prototype;
  p.idle.reserve(kReservedBars);
  p.given.reserve(kReservedBars);
  return p;
}

void HealthBarPool::Warm(GameObject& prototype, size_t count) {
  Pool& pool = poolOf(prototype);
  while (pool.idle.size() < count) pool.idle.emplace_back(_world.Clone(prototype, &holder()));
}

GameObject* HealthBarPool::Take(GameObject& prototype, GameObject& parent) {
  Pool& pool = poolOf(prototype);
  GameObject* bar = nullptr;
  while (!bar && !pool.idle.empty()) {
    bar = pool.idle.back().get();
    pool.idle.pop_back();
    if (bar && !sameShape(*bar, prototype)) {  // the template changed since
      _world.Destroy(bar);
      bar = nullptr;
    }
  }
  if (bar) restore(*bar, prototype);
  else bar = _world.Clone(prototype, &holder());
  bar->transform().SetParent(&parent.transform(), false);
  return bar;
}

void HealthBarPool::Wake(GameObject& bar) {
  bar.SetActive(true);
  forEachRect(bar, [](RectTransform& r) { r.Unplace(); });
  forEachRect(bar, [](RectTransform& r) { r.layout(); });
}

void HealthBarPool::Give(GameObject& prototype, GameObject& bar) { poolOf(prototype).given.emplace_back(&bar); }

size_t HealthBarPool::idleCount() const {
  size_t n = 0;
  for (const Pool& p : _pools) n += p.idle.size();
  return n;
}

void HealthBarPool::endFrame() {
  for (Pool& pool : _pools) {
    for (const Ref<GameObject>& given : pool.given) {
      GameObject* bar = given.get();
      if (!bar || bar->isDestroyed()) continue;
      if (!pool.prototype) {
        _world.Destroy(bar);
        continue;
      }
      bar->transform().SetParent(&holder().transform(), false);
      bar->renewHandle();  // what still refers to it reads none, as for a destroyed bar
      pool.idle.emplace_back(bar);
    }
    pool.given.clear();
    // A template that went (its scene's, at a scene load) takes its waiting copies with it.
    if (!pool.prototype && !pool.idle.empty()) {
      for (const Ref<GameObject>& copy : pool.idle)
        if (GameObject* o = copy.get()) _world.Destroy(o);
      pool.idle.clear();
    }
  }
}

}  // namespace lb
