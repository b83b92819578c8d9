#pragma once
// The scene manager of one world: installs itself as the world's scene loader, so `World::LoadScene(name)` loads
// `assets/scenes/NAME.json` (or a file path) at the end of the frame; knows the active scene and reloads it.

#include "platform/core/world.hpp"
#include "platform/scene/data_file.hpp"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

class SceneManager : public WorldService {
 public:
  /// Installs itself as `world`'s scene loader for the world's lifetime.
  explicit SceneManager(World& world);

  /// Loads a scene by name or path at once (start-up, tools, tests): checks it first, and only when it is valid
  /// unloads the current scene and builds the new one. Returns the errors (each also logged); empty on success.
  std::vector<DataError> LoadNow(std::string_view nameOrPath);
  /// Loads a scene by name or path at the end of the frame (as `World::LoadScene`).
  void Load(std::string nameOrPath);
  /// Loads the active scene again at the end of the frame.
  void Reload();
  /// The active scene's name: the file's "scene", else the name it was loaded by, else the file's stem.
  const std::string& activeScene() const { return _world.sceneName(); }
  /// The file the active scene came from (empty before the first load).
  const std::filesystem::path& activeScenePath() const { return _activePath; }
  /// The errors of the last load that failed (cleared by a successful one).
  const std::vector<DataError>& lastErrors() const { return _lastErrors; }

 private:
  std::filesystem::path pathFor(std::string_view nameOrPath) const;
  std::string nameFor(std::string_view nameOrPath, const std::string& fileSceneName) const;
  void fail(std::vector<DataError> errors);

  World& _world;
  std::filesystem::path _activePath;
  std::map<std::string, std::filesystem::path, std::less<>> _knownPaths;  ///< scene names loaded from paths
  std::vector<DataError> _lastErrors;
};

}  // namespace lb
