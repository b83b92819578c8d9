#include "presentation/effect_pool.hpp"

namespace lb {

namespace {

/// Puts the copy's tree back as the template's tree stands (an effect moves and shrinks its pieces). False when
/// the two trees no longer match (something added or removed objects): the copy is not used again.
bool restore(GameObject& copy, const GameObject& original) {
  Transform& to = copy.transform();
  const Transform& from = original.transform();
  if (to.childCount() != from.childCount()) return false;
  to.setLocalPosition(from.localPosition());
  to.setLocalRotation(from.localRotation());
  to.setLocalScale(from.localScale());
  for (size_t i = 0; i < to.childCount(); ++i) {
    GameObject& child = to.GetChild(i)->gameObject();
    const GameObject& originalChild = from.GetChild(i)->gameObject();
    child.SetActive(originalChild.activeSelf());
    if (!restore(child, originalChild)) return false;
  }
  return true;
}

}  // namespace

GameObject& EffectPool::holder() {
  if (GameObject* h = _holder.get()) return *h;
  // Inactive, so the copies below it sleep; hidden, so no find or dump meets them; it survives scene loads.
  GameObject* h = _world.CreateObject("EffectPool");
  h->SetActive(false);
  _world.HideFromScene(h);
  _holder = h;
  return *h;
}

EffectPool::Pool* EffectPool::poolOf(GameObject& effectTemplate) {
  for (Pool& p : _pools)
    if (p.effectTemplate.get() == &effectTemplate) return &p;
  _pools.push_back({&effectTemplate, {}});
  return &_pools.back();
}

void EffectPool::Warm(const Ref<GameObject>& effectTemplate, int count) {
  GameObject* original = effectTemplate.get();
  if (!original) return;
  Pool& pool = *poolOf(*original);
  for (int i = 0; i < count; ++i) pool.idle.push_back(copyOf(*original));
}

GameObject* EffectPool::copyOf(GameObject& original) {
  GameObject* copy = _world.Clone(original, &holder());
  copy->SetActive(true);  // it wakes when it leaves the inactive holder
  return copy;
}

GameObject* EffectPool::take(Pool& pool) {
  while (!pool.idle.empty()) {
    GameObject* copy = pool.idle.back().get();
    pool.idle.pop_back();
    if (copy && restore(*copy, *pool.effectTemplate.get())) return copy;
    if (copy) _world.Destroy(copy);
  }
  return copyOf(*pool.effectTemplate.get());
}

void EffectPool::Spawn(const Ref<GameObject>& effectTemplate, Vec3 position, float lifetime) {
  GameObject* original = effectTemplate.get();
  if (!original) return;
  Pool& pool = *poolOf(*original);
  GameObject* copy = take(pool);
  // The holder stands at the origin unturned, so local is world: placed first, then woken at the root.
  Transform& t = copy->transform();
  t.setLocalPosition(position);
  t.setLocalRotation(original->transform().rotation());
  t.SetParent(nullptr, false);
  _live.push_back({copy, static_cast<size_t>(&pool - _pools.data()), _world.time().gameTime + lifetime});
}

size_t EffectPool::idleCount() const {
  size_t n = 0;
  for (const Pool& p : _pools) n += p.idle.size();
  return n;
}

void EffectPool::endFrame() {
  const double now = _world.time().gameTime;
  // In spawn order, as delayed destructions due in the same frame go.
  size_t kept = 0;
  for (size_t i = 0; i < _live.size(); ++i) {
    Live& l = _live[i];
    GameObject* copy = l.object.get();
    if (!copy || copy->isDestroyed()) continue;  // destroyed in the scene (a scene load): nothing comes back
    if (l.until > now) {
      _live[kept++] = l;
      continue;
    }
    copy->transform().SetParent(&holder().transform(), false);
    copy->renewHandle();  // what still refers to it now reads none, as for a destroyed object
    Pool& pool = _pools[l.pool];
    if (pool.effectTemplate) pool.idle.push_back(copy);
    else _world.Destroy(copy);
  }
  _live.resize(kept);
  // Templates that went (a scene's own, at a scene load) take their waiting copies with them.
  for (Pool& pool : _pools)
    if (!pool.effectTemplate && !pool.idle.empty()) {
      for (const Ref<GameObject>& copy : pool.idle)
        if (GameObject* o = copy.get()) _world.Destroy(o);
      pool.idle.clear();
    }
}

}  // namespace lb
