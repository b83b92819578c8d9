#pragma once
// The asset registry of one world: template objects loaded from prefab files, once each. Templates live under a
// holder object that is inactive (so they are never created, updated or found by tag) and survives scene loads;
// game code clones them (`World::Clone`, or `Instantiate` here). The dump leaves the holder out.

#include "platform/core/handle.hpp"
#include "platform/core/world.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lb {

class AssetRegistry : public WorldService {
 public:
  explicit AssetRegistry(World& world) : _world(world) {}

  /// The template object of a prefab asset ("prefabs/dust.json"), loaded on first use; nullptr when the file is
  /// missing or has errors (each logged as "FILE: JSON-PATH: message"). Transient pointer: keep a Ref.
  GameObject* Template(std::string_view assetPath);
  /// A copy of the prefab's template at the scene root (created and enabled at once, as its data says); nullptr
  /// when the template cannot be loaded.
  GameObject* Instantiate(std::string_view assetPath);
  GameObject* Instantiate(std::string_view assetPath, Vec3 position, Quat rotation);
  /// The asset path of a template root, or an empty view when `object` is none.
  std::string_view PathOf(const GameObject& object) const;
  /// Whether `object` is the templates' holder or lies inside it.
  bool Holds(const GameObject& object) const;
  /// Templates loaded so far.
  size_t size() const { return _templates.size(); }

  // ---- for the scene loader ----
  /// An already loaded template, or nullptr.
  GameObject* find(std::string_view assetPath) const;
  /// The inactive holder, made on first use.
  GameObject& holder();
  void adopt(std::string assetPath, GameObject& templateRoot);
  /// The registry's key for an asset path ("./prefabs//x.json" → "prefabs/x.json").
  static std::string normalize(std::string_view assetPath);

 private:
  World& _world;
  Ref<GameObject> _holder;
  std::vector<std::pair<std::string, Ref<GameObject>>> _templates;
};

}  // namespace lb
