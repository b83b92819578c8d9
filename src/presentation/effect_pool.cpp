#include "presentation/effect_pool.hpp"

#include "platform/render/render_service.hpp"
#include "presentation/pool_holder.hpp"

#include <algorithm>
#include <limits>

namespace lb {

namespace {

constexpr double kHeld = std::numeric_limits<double>::infinity();

/// Room for `n` entries, growing by doubling so that warming one copy at a time stays linear.
template <class T>
void makeRoom(std::vector<T>& list, size_t n) {
  if (list.capacity() < n) list.reserve(std::max(n, 2 * list.capacity()));
}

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

void EffectPoolUser::WarmPoolsOnce(EffectPool& pool, const GameObject& owner) {
  if (_counted) return;
  // Its whole tree is counted at the end of the frame (a level switching on: ambushes waiting inactive too), or by
  // the scene load it wakes in, once the last scene's users are forgotten.
  pool.warmAtEndOfFrame(owner.transform().root()->gameObject());
}

GameObject& EffectPool::holder() { return PoolHolder(_world, _holder, "EffectPool"); }

EffectPool::Pool* EffectPool::poolOf(GameObject& effectTemplate) {
  for (Pool& p : _pools)
    if (p.effectTemplate.get() == &effectTemplate) return &p;
  _pools.push_back({&effectTemplate, {}, 0, 0});
  return &_pools.back();
}

void EffectPool::Warm(const Ref<GameObject>& effectTemplate, int count) {
  GameObject* original = effectTemplate.get();
  if (!original) return;
  Pool& pool = *poolOf(*original);
  pool.wanted += static_cast<size_t>(std::max(count, 0));
  while (pool.copies < pool.wanted) pool.idle.push_back(copyOf(pool));
}

void EffectPool::warm(std::vector<EffectPoolUser*>& users) {
  for (EffectPoolUser* user : users) {
    user->_counted = true;
    user->WarmPools(*this);
  }
  users.clear();
}

void EffectPool::reserveRenderers() {
  if (_reserved == _made) return;
  _reserved = _made;
  // The copies' renderers register when they wake in play: the renderer list makes room for them now (once for
  // all the copies made since; counting the world's renderers walks every object).
  if (auto* render = _world.findService<RenderService>()) render->ReserveRenderers();
}

void EffectPool::warmAtEndOfFrame(GameObject& root) {
  for (const Ref<GameObject>& r : _waking)
    if (r.get() == &root) return;
  _waking.push_back(&root);
}

void EffectPool::warmFor(const GameObject& root) {
  std::vector<EffectPoolUser*> users;  // gathered first: warming makes objects
  std::vector<const GameObject*> stack{&root};
  while (!stack.empty()) {
    const GameObject& o = *stack.back();
    stack.pop_back();
    for (const auto& c : o.components())
      if (auto* user = dynamic_cast<EffectPoolUser*>(c.get()); user && !user->_counted) users.push_back(user);
    const Transform& t = o.transform();
    for (size_t i = t.childCount(); i-- > 0;) stack.push_back(&t.GetChild(i)->gameObject());
  }
  warm(users);
}

void EffectPool::sceneLoaded() {
  _waking.clear();  // counted below, if they are on
  forgetDestroyed();
  for (Pool& pool : _pools) pool.wanted = 0;  // the users of the last scene are gone
  // Only the trees that are on: the scene's other levels and the templates wait until one of theirs wakes.
  std::vector<EffectPoolUser*> users;
  _world.ForEachObject([&](const GameObject& o) {
    if (!o.transform().root()->gameObject().activeSelf()) return;
    for (const auto& c : o.components())
      if (auto* user = dynamic_cast<EffectPoolUser*>(c.get())) users.push_back(user);
  });
  warm(users);
  reserveRenderers();
}

GameObject* EffectPool::copyOf(Pool& pool) {
  GameObject* copy = _world.Clone(*pool.effectTemplate.get(), &holder());
  copy->SetActive(true);  // it wakes when it leaves the inactive holder
  // Every copy can be out or waiting at once: the lists have room for all of them before play needs it.
  ++pool.copies;
  ++_made;
  makeRoom(pool.idle, pool.copies);
  size_t all = 0;
  for (const Pool& p : _pools) all += p.copies;
  makeRoom(_live, all);
  return copy;
}

GameObject* EffectPool::take(Pool& pool) {
  while (!pool.idle.empty()) {
    GameObject* copy = pool.idle.back().get();
    pool.idle.pop_back();
    if (copy && restore(*copy, *pool.effectTemplate.get())) return copy;
    if (copy) _world.Destroy(copy);
    --pool.copies;
  }
  return copyOf(pool);
}

GameObject* EffectPool::place(const Ref<GameObject>& effectTemplate, Vec3 position, double until) {
  GameObject* original = effectTemplate.get();
  if (!original) return nullptr;
  Pool& pool = *poolOf(*original);
  // Taken before the copy wakes: a user waking inside it may add a pool and move the list.
  const size_t poolIndex = static_cast<size_t>(&pool - _pools.data());
  GameObject* copy = take(pool);
  // The holder stands at the origin unturned, so local is world: placed first, then woken at the root.
  Transform& t = copy->transform();
  t.setLocalPosition(position);
  t.setLocalRotation(original->transform().rotation());
  t.SetParent(nullptr, false);
  _live.push_back({copy, poolIndex, until});
  return copy;
}

void EffectPool::Spawn(const Ref<GameObject>& effectTemplate, Vec3 position, float lifetime) {
  place(effectTemplate, position, _world.time().gameTime + lifetime);
}

GameObject* EffectPool::Take(const Ref<GameObject>& effectTemplate, Vec3 position) {
  return place(effectTemplate, position, kHeld);
}

void EffectPool::Release(GameObject& copy, float after) {
  for (Live& l : _live)
    if (l.object.get() == &copy) {
      l.until = _world.time().gameTime + after;
      return;
    }
  _world.Destroy(&copy, after);
}

size_t EffectPool::idleCount() const {
  size_t n = 0;
  for (const Pool& p : _pools) n += p.idle.size();
  return n;
}

void EffectPool::forgetDestroyed() {
  std::erase_if(_live, [&](const Live& l) {
    const GameObject* copy = l.object.get();
    if (copy && !copy->isDestroyed()) return false;
    --_pools[l.pool].copies;  // destroyed in the scene (a scene load): nothing comes back
    return true;
  });
}

void EffectPool::endFrame() {
  for (const Ref<GameObject>& root : _waking)
    if (const GameObject* r = root.get()) warmFor(*r);
  _waking.clear();
  const double now = _world.time().gameTime;
  // In spawn order, as delayed destructions due in the same frame go. A copy not yet due is not looked at (most
  // of them, and looking reads each one's object): one destroyed meanwhile is let go when due, or at a scene load.
  size_t kept = 0;
  for (size_t i = 0; i < _live.size(); ++i) {
    Live& l = _live[i];
    if (l.until > now && l.until != kHeld) {
      _live[kept++] = l;
      continue;
    }
    GameObject* copy = l.object.get();
    if (!copy || copy->isDestroyed()) {
      --_pools[l.pool].copies;
      continue;
    }
    if (l.until > now) {
      _live[kept++] = l;
      continue;
    }
    copy->transform().SetParent(&holder().transform(), false);
    copy->renewHandle();  // what still refers to it now reads none, as for a destroyed object
    Pool& pool = _pools[l.pool];
    if (pool.effectTemplate) {
      pool.idle.push_back(copy);
    } else {
      _world.Destroy(copy);
      --pool.copies;
    }
  }
  _live.resize(kept);
  reserveRenderers();  // for copies made by users that woke this frame
  // Templates that went (a scene's own, at a scene load) take their waiting copies with them.
  for (Pool& pool : _pools)
    if (!pool.effectTemplate && !pool.idle.empty()) {
      for (const Ref<GameObject>& copy : pool.idle)
        if (GameObject* o = copy.get()) _world.Destroy(o);
      pool.copies -= pool.idle.size();
      pool.idle.clear();
    }
}

}  // namespace lb
