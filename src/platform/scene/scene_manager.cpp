/*
 * Connects scene names to files and swaps the world's scene. Load and Reload only pass a name to
 * the world, which later calls back through the loader installed by the constructor; LoadNow does
 * the work at once and records the path, name and errors.
 */
#include "platform/scene/scene_manager.hpp"

#include "platform/core/log.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_loader.hpp"

namespace lb {

// The callback captures `this`, so the manager must stay at its address while the world can call
// it. It returns true when no errors came back.
SceneManager::SceneManager(World& world) : _world(world) {
  _world.setSceneLoader([this](World&, const std::string& name) { return LoadNow(name).empty(); });
}

std::filesystem::path SceneManager::pathFor(std::string_view nameOrPath) const {
  if (auto it = _knownPaths.find(nameOrPath); it != _knownPaths.end()) return it->second;
  return Assets::scenePath(nameOrPath);
}

std::string SceneManager::nameFor(std::string_view nameOrPath, const std::string& fileSceneName) const {
  if (!fileSceneName.empty()) return fileSceneName;
  std::filesystem::path p(nameOrPath);
  // "levels/a.json" gives "a", while a bare "Intro" stays "Intro".
  return p.extension() == ".json" || p.has_parent_path() ? p.stem().string() : std::string(nameOrPath);
}

void SceneManager::fail(std::vector<DataError> errors) {
  for (const DataError& e : errors) Log::Error(e.text());
  _lastErrors = std::move(errors);
}

std::vector<DataError> SceneManager::LoadNow(std::string_view nameOrPath) {
  std::filesystem::path path = pathFor(nameOrPath);
  // The current scene goes only once the new one has passed its check.
  SceneLoadResult result = LoadCheckedSceneFile(_world, path, [&] { _world.UnloadScene(); });
  if (!result.ok()) {
    fail(std::move(result.errors));
    return _lastErrors;
  }
  std::string name = nameFor(nameOrPath, result.sceneName);
  // Reload passes only the scene's name, so a file whose "scene" differs from its file name is
  // found again through this entry.
  _knownPaths[name] = path;
  _activePath = path;
  _world.setSceneName(name);
  _lastErrors.clear();
  _world.AnnounceSceneLoaded();
  return {};
}

void SceneManager::Load(std::string nameOrPath) { _world.LoadScene(std::move(nameOrPath)); }

void SceneManager::Reload() { _world.LoadScene(_world.sceneName()); }

}  // namespace lb
