#pragma once
// Internal to platform/scene: one load or check of a scene file and every prefab it names.
//
// Defaults first, then validate, then create. A session reads files into a description (object nodes with their
// transforms, components and the field values that apply, prefab instances expanded with their overrides), then
// checks every field value without touching a world, and only when nothing is wrong builds the objects:
// BeginObject for every node, components from the registry's factories, then every field (references resolved
// against the built objects), then FinishConstruction, so Awake sees the finished scene. A file with errors
// leaves nothing behind.

#include "platform/core/reflection.hpp"
#include "platform/scene/data_file.hpp"
#include "platform/scene/value_io.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lb {

class AssetRegistry;
class Component;
class GameObject;
class World;

namespace scene_detail {

struct Scope;

/// One field value that applies to a component: from the object's own data or from an instance's "set".
struct FieldSet {
  const DataFile* file = nullptr;
  const nlohmann::json* value = nullptr;
  std::string pointer;
  const FieldInfo* field = nullptr;
  Scope* scope = nullptr;  ///< where the value's references are looked up (the file that wrote it)
};

struct ComponentNode {
  const ComponentType* type = nullptr;
  const DataFile* file = nullptr;  ///< where it was written, for messages
  std::string pointer;
  bool enabled = true;
  std::vector<FieldSet> sets;  ///< applied in order: a prefab's values, then the instance's overrides
  Component* built = nullptr;
};

struct ObjectNode {
  std::string id, name, tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0}, euler{0}, scale{1};
  std::vector<std::unique_ptr<ComponentNode>> components;
  std::vector<std::unique_ptr<ObjectNode>> children;
  GameObject* built = nullptr;
};

/// The ids of one file instance: each prefab instance has its own, so ids inside prefabs never clash.
struct Scope {
  struct Entry {
    ObjectNode* node;
    std::string pointer;
  };
  std::map<std::string, Entry> ids;
};

/// The node at a path of child names below `from` ("Armature/Hips"); null, with the first missing name in
/// `missing`, when there is none.
ObjectNode* FindChild(ObjectNode& from, std::string_view path, std::string* missing = nullptr);

struct Description {
  const DataFile* file = nullptr;
  std::string sceneName;
  std::vector<std::unique_ptr<ObjectNode>> roots;
};

/// Files read and parsed once for many sessions (a check of every asset file, where each level names the same
/// prefabs): a session opening one of them is told what its parsing reported, as if it had parsed it itself.
class FileCache {
 public:
  struct Entry {
    std::shared_ptr<const DataFile> file;
    std::vector<DataError> parseErrors;
  };
  /// The file of canonical name `key` read under `name`, or null.
  const Entry* find(const std::string& key, const std::string& name) const;
  void add(const std::string& key, const std::string& name, Entry entry);

 private:
  std::map<std::pair<std::string, std::string>, Entry> _entries;
};

class Session : public ValueReader {
 public:
  /// `assets` may be null (a check keeps nothing and knows no world); so may `files` (files read by other sessions).
  Session(std::vector<DataError>& errors, AssetRegistry* assets, FileCache* files = nullptr);
  ~Session() override;

  /// A data file read from disk and parsed (once per session). Missing: reports "missing asset" at `pointer` of
  /// `from` when given, else at the file itself; returns null.
  const DataFile* openFile(const std::filesystem::path& path, const std::string& name, const DataFile* from,
                           const std::string& pointer);
  const DataFile* openAsset(const std::string& assetPath, const DataFile* from, const std::string& pointer);
  /// A data file from text (tests, tools).
  const DataFile* addText(std::string name, std::string text);

  /// Expands a file into a description; null when the file cannot be read at all. A prefab has one root.
  std::unique_ptr<Description> describe(const DataFile& file, bool prefab);
  /// Checks every field value, and the prefab templates they name.
  void validate(Description& description);
  /// Builds a validated description into `world` (under `parent`); returns the new roots.
  std::vector<GameObject*> build(World& world, Description& description, GameObject* parent = nullptr);
  /// Builds a validated description into a scratch world without creating anything (no hooks run) and runs the
  /// data check hook of every component in it; `wholeScene` as DataCheck::wholeScene says.
  void checkReferences(Description& description, bool wholeScene);
  /// Goes on from a check of `description` that passed to a load into the world of `assets`: judges it again
  /// against the templates `assets` holds (templates described again from the files already read), and reports
  /// what that finds. Against no templates the check's judgement stands. `build` may follow.
  void judgeAgainst(AssetRegistry& assets, Description& description);
  /// Loads, validates and builds a prefab's template into the asset registry; null on errors.
  GameObject* loadTemplate(World& world, const std::string& assetPath);

  /// Sorts the errors by file (in the order files were opened) and line, without repeats.
  void finishErrors();
  /// What looks wrong but does not stop a load (a second copy of a single component), found by `validate`.
  std::vector<DataError>& warnings() { return _warnings; }

 protected:
  bool resolve(const DataFile& file, const RefSpec& ref, const ValueType& type, const std::string& pointer,
               HandleId& out) override;

 private:
  using json = nlohmann::json;
  std::unique_ptr<ObjectNode> describeObject(const DataFile& file, const json& value, const std::string& pointer,
                                             Scope& scope);
  std::unique_ptr<ObjectNode> describeInstance(const DataFile& file, const json& value, const std::string& pointer,
                                               Scope& scope);
  bool describeCommonKey(ObjectNode& node, const DataFile& file, const std::string& key, const json& value,
                         const std::string& pointer, Scope& scope);
  std::unique_ptr<ComponentNode> describeComponent(const DataFile& file, const json& value, const std::string& pointer,
                                                   Scope& scope);
  void addFieldSet(ComponentNode& component, const DataFile& file, const std::string& key, const json& value,
                   const std::string& pointer, Scope& scope);
  void applySet(ObjectNode& root, const DataFile& file, const json& set, const std::string& pointer, Scope& scope);
  void registerId(Scope& scope, ObjectNode& node, const DataFile& file, const std::string& pointer);
  Scope& newScope();

  /// `openFile` of the file whose canonical name is `key`.
  const DataFile* openKnown(const std::string& key, const std::filesystem::path& path, const std::string& name,
                            const DataFile* from, const std::string& pointer);

  void validateNode(ObjectNode& node);
  void createNode(World& world, ObjectNode& node, GameObject* parent);
  void writeFields(ObjectNode& node);

  /// The validated description of a prefab used as a template, or null when it has errors.
  Description* templateDescription(const std::string& assetPath, const DataFile& from, const std::string& pointer);
  GameObject* buildTemplate(const std::string& assetPath);

  ObjectNode* findNode(Scope& scope, const std::string& refPath, const DataFile& file, const std::string& pointer);
  const ComponentType* wantedComponent(const RefSpec& ref, const ValueType& type, const DataFile& file,
                                       const std::string& pointer);

  AssetRegistry* _assets;
  World* _world = nullptr;  ///< set while building
  bool _building = false;
  Scope* _scope = nullptr;  ///< the scope of the value being read
  std::vector<DataError> _warnings;
  FileCache* _cache;
  std::vector<std::shared_ptr<const DataFile>> _files;
  std::map<std::string, const DataFile*> _filesByPath;
  std::map<std::string, std::string, std::less<>> _assetFiles;  ///< asset path → canonical name ("" outside)
  std::vector<std::unique_ptr<Scope>> _scopes;
  std::vector<std::string> _prefabStack;  ///< prefab instances being expanded, for cycles
  int _depth = 0;                         ///< object nesting, across prefabs
  struct Template {
    std::unique_ptr<Description> description;
    bool valid = false;
  };
  std::map<std::string, Template> _templates;
};

}  // namespace scene_detail
}  // namespace lb
