/*
 * Keeps one template object per loaded asset path and clones it for each instantiation. A request
 * looks for a live template first and runs a loading session only when there is none. Paths are
 * normalized both when stored and when looked up, so different spellings of a path meet at one
 * entry.
 */
#include "platform/scene/asset_registry.hpp"

#include "platform/core/log.hpp"
#include "platform/scene/scene_session.hpp"

#include <filesystem>

namespace lb {

// Works on the text alone, without touching the disk: "a/../b" and "./b" both become "b".
std::string AssetRegistry::normalize(std::string_view assetPath) {
  std::string p = std::filesystem::path(assetPath).lexically_normal().generic_string();
  if (p.rfind("./", 0) == 0) p.erase(0, 2);
  return p;
}

GameObject& AssetRegistry::holder() {
  if (GameObject* h = _holder.get(); h && !h->isDestroyed()) return *h;
  // The holder went (a world torn down by hand): its templates went with it.
  _templates.clear();
  // Created on first need. It is made inactive before construction finishes, so it is never
  // finished as an active object.
  GameObject* h = _world.BeginObject("[asset templates]");
  h->SetActive(false);
  _world.FinishConstruction(h);
  _world.HideFromScene(h);
  _holder = h;
  return *h;
}

// Null means either that the path was never adopted or that its object is gone.
GameObject* AssetRegistry::find(std::string_view assetPath) const {
  std::string key = normalize(assetPath);
  for (const auto& [path, object] : _templates)
    if (path == key) {
      GameObject* o = object.get();
      return o && !o->isDestroyed() ? o : nullptr;
    }
  return nullptr;
}

void AssetRegistry::adopt(std::string assetPath, GameObject& templateRoot) {
  _templates.emplace_back(normalize(assetPath), Ref<GameObject>(&templateRoot));
}

GameObject* AssetRegistry::Template(std::string_view assetPath) {
  if (GameObject* loaded = find(assetPath)) return loaded;
  std::vector<DataError> errors;
  scene_detail::Session session(errors, this);
  GameObject* t = session.loadTemplate(_world, std::string(assetPath));
  session.finishErrors();
  // Errors are logged even when a template came back, so a non-null result does not mean a load
  // without errors.
  for (const DataError& e : errors) Log::Error(e.text());
  return t;
}

GameObject* AssetRegistry::Instantiate(std::string_view assetPath) {
  GameObject* t = Template(assetPath);
  return t ? _world.Clone(*t) : nullptr;
}

GameObject* AssetRegistry::Instantiate(std::string_view assetPath, Vec3 position, Quat rotation) {
  GameObject* t = Template(assetPath);
  return t ? _world.Clone(*t, position, rotation) : nullptr;
}

// Matches by identity, so a clone or a child of a template gives an empty view. The view points
// into the stored entry and must not outlive it.
std::string_view AssetRegistry::PathOf(const GameObject& object) const {
  for (const auto& [path, o] : _templates)
    if (o.get() == &object) return path;
  return {};
}

// Climbs from the object itself, so the holder counts as held too. Reading _holder directly keeps
// this query from creating one.
bool AssetRegistry::Holds(const GameObject& object) const {
  const GameObject* h = _holder.get();
  if (!h) return false;
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (&t->gameObject() == h) return true;
  return false;
}

}  // namespace lb
