#pragma once
// Loading scene and prefab files (the public format of the design guide, comments allowed) into a world, and
// checking them without a world. A file with any error builds nothing: all its errors come back at once.
//
// Extensions of the format, beyond the guide's example:
// - a component entry may say "enabled": false (unless its type has a field of that name);
// - a prefab instance may add "components" and "children" of its own, and its "set" may reach a child of the
//   prefab: "set": { "Sword/Weapon": { "Damage": 30 } } — the last name is the component type, the names before
//   it a child path below the instance root;
// - ids are local to a file: references inside a prefab find the prefab's ids, the instance's "id" is seen by the
//   file that places it (and "enemy1/Armature/Hips" reaches below it);
// - a component-typed field given { "ref": "id" } takes that object's component of the field's type; an object
//   field given { "asset": "prefabs/x.json" } takes the prefab's template object (see AssetRegistry).

#include "platform/scene/data_file.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

class GameObject;
class World;
namespace scene_detail {
class FileCache;
}

struct SceneLoadResult {
  std::vector<DataError> errors;   ///< every error, ordered by file and line; none means the scene was built
  std::vector<GameObject*> roots;  ///< the new root objects in file order (transient: keep Refs)
  std::string sceneName;           ///< the file's "scene", or empty
  bool ok() const { return errors.empty(); }
};

/// Adds the objects of a scene file to `world` (nothing else is unloaded): created and enabled once the whole file
/// is built. On errors nothing is added.
SceneLoadResult LoadSceneFile(World& world, const std::filesystem::path& file);
/// The same from text; `fileName` names it in errors, prefabs are still read under the assets root.
SceneLoadResult LoadSceneText(World& world, std::string_view text, std::string fileName);
/// `LoadSceneFile` of a file that first passes `CheckSceneFile` (warnings aside), read and expanded once for both:
/// `beforeBuild` (the scene manager unloads the old scene there) runs only when the check passed, and then the
/// file is judged again against the templates `world` holds, as `LoadSceneFile` would, and built. The errors are
/// the check's, or the load's.
SceneLoadResult LoadCheckedSceneFile(World& world, const std::filesystem::path& file,
                                     const std::function<void()>& beforeBuild);

/// How far a check goes. `Format`: every value against its type, every reference by id and every asset named (what
/// a load needs). `References` also builds a valid file into a scratch world, creating nothing, and runs each
/// component's data check hook on it (what its fields name: trigger targets, enemy lists...; data_check.hpp).
enum class CheckDepth { Format, References };

/// Every error of a scene (or, with `asPrefab`, a prefab: one root object) and of the prefabs it names, then its
/// warnings; keeps nothing and needs no world.
std::vector<DataError> CheckSceneFile(const std::filesystem::path& file, bool asPrefab = false,
                                      CheckDepth depth = CheckDepth::Format);
/// The same, reading the files through `files`, shared by the checks of one run (read and parsed once for all).
std::vector<DataError> CheckSceneFile(const std::filesystem::path& file, bool asPrefab, CheckDepth depth,
                                      scene_detail::FileCache& files);
std::vector<DataError> CheckSceneText(std::string_view text, std::string fileName, bool asPrefab = false,
                                      CheckDepth depth = CheckDepth::Format);

}  // namespace lb
