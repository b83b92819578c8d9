#pragma once
// A component's data check: what `--check` asks of a component whose fields name other objects. The checker builds
// the scene into a scratch world (objects, components and fields only: nothing is created, enabled or started) and
// calls the check hook of each component type that has one (`ComponentTypeBuilder::check`). The hook resolves its
// references the way the game does and reports what names nothing; the checker turns the field path into the file
// and JSON path where that value was written.

#include <string>
#include <string_view>
#include <vector>

namespace lb {

class GameObject;

class DataCheck {
 public:
  /// An error at a field of the component being checked: `path` is the field's name, then JSON-pointer steps into
  /// its value ("Commands/2/Object/Name"); steps the data does not spell out point at the nearest value it does.
  virtual void error(std::string_view path, std::string message) = 0;
  /// Likely a mistake, but something the game can mean: reported without failing the check.
  virtual void warning(std::string_view path, std::string message) = 0;
  /// Whether the whole scene is at hand (a scene file), so that what lies outside the object's own file can be
  /// judged (tagged objects, the camera, the enemies of every level); false for a prefab or level checked alone.
  virtual bool wholeScene() const = 0;
  /// Every object of the file being checked, its prefab instances' included, active or not (what is off now may
  /// be switched on before it is used), parents first. Templates named by `asset` are not among them.
  virtual const std::vector<GameObject*>& sceneObjects() const = 0;

 protected:
  ~DataCheck() = default;
};

}  // namespace lb
