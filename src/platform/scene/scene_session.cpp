// Reading scene and prefab files into descriptions: objects, components, prefab instances and their overrides.
// Validating and building are in scene_build.cpp.
#include "platform/scene/scene_session.hpp"

#include "platform/scene/asset_registry.hpp"
#include "platform/scene/assets.hpp"

#include <algorithm>

namespace lb::scene_detail {

namespace {
// Far beyond any level, and well inside the stack.
constexpr int kMaxObjectDepth = 200;

// Counts one nesting level for as long as it lives, so each early return of describeObject gives
// the level back.
struct DepthGuard {
  explicit DepthGuard(int& depth) : _depth(depth) { ++_depth; }
  ~DepthGuard() { --_depth; }
  int& _depth;
};
}  // namespace

const FileCache::Entry* FileCache::find(const std::string& key, const std::string& name) const {
  auto it = _entries.find({key, name});
  return it == _entries.end() ? nullptr : &it->second;
}

// An entry already stored under the same key and name stays as it is; emplace does not replace it.
void FileCache::add(const std::string& key, const std::string& name, Entry entry) {
  _entries.emplace(std::make_pair(key, name), std::move(entry));
}

// `errors` belongs to the caller and must outlive the session. Without `files`, the session shares
// no parsed data with others.
Session::Session(std::vector<DataError>& errors, AssetRegistry* assets, FileCache* files)
    : ValueReader(errors), _assets(assets), _cache(files) {}
Session::~Session() = default;

// Different spellings of one path get one key, so the file is parsed once per session. If the
// canonical form cannot be had, the key is only tidied as text: "scenes/../prefabs/a.json" becomes
// "prefabs/a.json".
const DataFile* Session::openFile(const std::filesystem::path& path, const std::string& name, const DataFile* from,
                                  const std::string& pointer) {
  std::error_code ec;
  std::string key = std::filesystem::weakly_canonical(path, ec).generic_string();
  if (ec) key = path.lexically_normal().generic_string();
  return openKnown(key, path, name, from, pointer);
}

// Looks in this session's files first, then in the shared cache, then on disk. `from` and
// `pointer` say which place in which file asked for it; a null `from` means no file did, as for
// the file a load starts with. The result stays valid as long as the session, which shares
// ownership of it through `_files`.
const DataFile* Session::openKnown(const std::string& key, const std::filesystem::path& path, const std::string& name,
                                   const DataFile* from, const std::string& pointer) {
  // A null entry means an earlier read failed. The disk is not tried again, but each place that
  // names the file gets its own error.
  if (auto it = _filesByPath.find(key); it != _filesByPath.end()) {
    if (!it->second && from) error(*from, pointer, "missing asset '" + name + "'");
    return it->second;
  }
  // Parse errors are copied along with the file, because a session that takes it from the cache
  // does not parse it and would otherwise miss them. The name is part of the cache key since the
  // stored file and its errors carry it.
  if (const FileCache::Entry* known = _cache ? _cache->find(key, name) : nullptr) {
    errors().insert(errors().end(), known->parseErrors.begin(), known->parseErrors.end());
    _files.push_back(known->file);
    return _filesByPath[key] = known->file.get();
  }
  auto file = std::make_shared<DataFile>();
  file->name = name;
  if (!Assets::readFile(path, file->text)) {
    // The failure is remembered for this session only; the shared cache gets no entry for an
    // unreadable file.
    _filesByPath[key] = nullptr;
    if (from) error(*from, pointer, "missing asset '" + name + "'");
    else errors().push_back({name, "", 0, "cannot read the file"});
    return nullptr;
  }
  // Marks where this file's parse errors begin, so that the cache entry does not take in errors
  // the session had collected before.
  const size_t before = errors().size();
  ParseDataFile(*file, errors());
  // Must come before the push below, which moves `file` away and leaves it null.
  if (_cache) _cache->add(key, name, {file, {errors().begin() + static_cast<std::ptrdiff_t>(before), errors().end()}});
  _files.push_back(std::move(file));
  return _filesByPath[key] = _files.back().get();
}

const DataFile* Session::openAsset(const std::string& assetPath, const DataFile* from, const std::string& pointer) {
  // Judged once per path: a level places the same few prefabs hundreds of times, and judging reads the disk.
  auto [known, fresh] = _assetFiles.try_emplace(assetPath);
  if (fresh) known->second = Assets::fileInside(assetPath).generic_string();
  // An empty string is the stored verdict for a path outside the folder. Later uses of the path
  // skip the judging but still report an error at their own place.
  if (known->second.empty()) {
    std::string problem = "asset path '" + assetPath + "' leads outside the assets folder";
    if (from) error(*from, pointer, problem);
    else errors().push_back({assetPath, "", 0, problem});
    return nullptr;
  }
  return openKnown(known->second, Assets::resolve(assetPath), assetPath, from, pointer);
}

// The text gets no entry in `_filesByPath`, so each call adds a new file, even under a name used
// before.
const DataFile* Session::addText(std::string name, std::string text) {
  auto file = std::make_shared<DataFile>();
  file->name = std::move(name);
  file->text = std::move(text);
  ParseDataFile(*file, errors());
  _files.push_back(std::move(file));
  return _files.back().get();
}

// An empty path gives `from` itself. Among children of the same name the first one wins, and
// `missing` receives only the step that failed, not the whole path.
ObjectNode* FindChild(ObjectNode& from, std::string_view path, std::string* missing) {
  ObjectNode* node = &from;
  while (!path.empty()) {
    std::string_view name = path.substr(0, path.find('/'));
    // For "Armature/Hips" the first step is "Armature" (8 of 13 characters), which leaves "Hips";
    // that step uses up the whole path, so the rest becomes empty and the loop ends.
    path = name.size() < path.size() ? path.substr(name.size() + 1) : std::string_view();
    auto it = std::find_if(node->children.begin(), node->children.end(), [&](const auto& c) { return c->name == name; });
    if (it == node->children.end()) {
      if (missing) *missing = name;
      return nullptr;
    }
    node = it->get();
  }
  return node;
}

// Scopes are allocated one by one because field sets keep their addresses, which must hold while
// the list grows.
Scope& Session::newScope() {
  _scopes.push_back(std::make_unique<Scope>());
  return *_scopes.back();
}

// Sorts by the order in which files were opened, then by line. Errors whose file is not in the
// list, such as an unreadable one, come last, and the stable sort keeps errors of one line in the
// order found. A prefab placed twice is described twice and reports its mistakes twice, hence the
// removal of duplicates.
void Session::finishErrors() {
  auto order = [&](const DataError& e) {
    for (size_t i = 0; i < _files.size(); ++i)
      if (_files[i]->name == e.file) return i;
    return _files.size();
  };
  std::stable_sort(errors().begin(), errors().end(), [&](const DataError& a, const DataError& b) {
    size_t fa = order(a), fb = order(b);
    return fa != fb ? fa < fb : a.line < b.line;
  });
  RemoveDuplicateErrors(errors());
}

// ---- files -------------------------------------------------------------------------------------------------------

std::unique_ptr<Description> Session::describe(const DataFile& file, bool prefab) {
  // Nothing is added here, since the parse errors were recorded when the file was opened.
  if (!file.parsed) return nullptr;
  auto d = std::make_unique<Description>();
  d->file = &file;
  const json& top = file.json;
  if (!top.is_object()) {
    error(file, "", "wrong type: a scene or prefab file is an object with \"objects\", got " + DescribeJsonKind(top));
    return d;
  }
  // Each description gets its own scope, so two instances of one prefab can hold the same ids
  // without clashing.
  Scope& scope = newScope();
  for (const auto& [key, value] : top.items()) {
    std::string pointer = PointerTo("", key);
    if (key == "scene") {
      if (value.is_string()) d->sceneName = value.get<std::string>();
      else error(file, pointer, "wrong type: expected a scene name, got " + DescribeJsonKind(value));
    } else if (key == "objects") {
      if (!value.is_array()) {
        error(file, pointer, "wrong type: expected an array of objects, got " + DescribeJsonKind(value));
        continue;
      }
      for (size_t i = 0; i < value.size(); ++i)
        if (auto node = describeObject(file, value[i], PointerTo(pointer, i), scope)) d->roots.push_back(std::move(node));
      // Counts the entries as written, not the roots that could be described, so a single faulty
      // root is not also reported as a wrong number. Surplus roots are still described, which
      // brings out their errors too.
      if (prefab && value.size() != 1)
        error(file, pointer, "a prefab has exactly one root object, this one has " + std::to_string(value.size()));
    } else {
      error(file, pointer, "unknown key '" + key + "' (a file has \"objects\" and \"scene\")");
    }
  }
  // Only prefabs need the key; a scene without "objects" is accepted and has no roots.
  if (prefab && !top.contains("objects")) error(file, "", "a prefab needs \"objects\" with its root object");
  return d;
}

// ---- objects -----------------------------------------------------------------------------------------------------

void Session::registerId(Scope& scope, ObjectNode& node, const DataFile& file, const std::string& pointer) {
  // The first holder of an id keeps the entry, and its pointer goes into the error about the
  // second. Entries hold the node's address, which stays valid when its owning pointer moves to
  // another parent.
  auto [it, fresh] = scope.ids.try_emplace(node.id, Scope::Entry{&node, pointer});
  if (!fresh) error(file, pointer, "duplicate id '" + node.id + "' (also at " + it->second.pointer + ")");
}

// Returns false only for a key it does not know. A known key with a bad value returns true, its
// error already reported, so the caller does not call it unknown as well. On a prefab instance
// `node` already holds the prefab's data: plain keys overwrite it, while "components" and
// "children" add to it.
bool Session::describeCommonKey(ObjectNode& node, const DataFile& file, const std::string& key, const json& value,
                                const std::string& pointer, Scope& scope) {
  auto stringValue = [&](std::string& out) {
    if (value.is_string()) out = value.get<std::string>();
    else error(file, pointer, "wrong type: expected a string, got " + DescribeJsonKind(value));
  };
  if (key == "id") {
    std::string id;
    stringValue(id);
    if (value.is_string() && id.empty()) error(file, pointer, "an id cannot be empty");
    // Also reached for a value that is not a string, which has been reported by now; the node
    // keeps the id it had.
    if (id.empty()) return true;
    if (id.find('/') != std::string::npos) {
      error(file, pointer, "an id cannot contain '/' (it separates child names in references)");
      return true;
    }
    node.id = id;
    registerId(scope, node, file, pointer);
  } else if (key == "name") {
    stringValue(node.name);
  } else if (key == "tag") {
    stringValue(node.tag);
  } else if (key == "layer") {
    // Read into a local first, so that an out-of-range number leaves the node's layer unchanged.
    int layer = 0;
    if (read(file, value, typeOf<int>(), &layer, pointer)) {
      if (layer < 0 || layer > 31) error(file, pointer, "a layer is 0..31, got " + std::to_string(layer));
      else node.layer = layer;
    }
  } else if (key == "active") {
    read(file, value, typeOf<bool>(), &node.active, pointer);
  } else if (key == "position") {
    read(file, value, typeOf<Vec3>(), &node.position, pointer);
  } else if (key == "rotation") {
    read(file, value, typeOf<Vec3>(), &node.euler, pointer);
  } else if (key == "scale") {
    read(file, value, typeOf<Vec3>(), &node.scale, pointer);
  } else if (key == "components") {
    if (!value.is_array()) {
      error(file, pointer, "wrong type: expected an array of components, got " + DescribeJsonKind(value));
      return true;
    }
    for (size_t i = 0; i < value.size(); ++i)
      if (auto c = describeComponent(file, value[i], PointerTo(pointer, i), scope)) node.components.push_back(std::move(c));
  } else if (key == "children") {
    if (!value.is_array()) {
      error(file, pointer, "wrong type: expected an array of objects, got " + DescribeJsonKind(value));
      return true;
    }
    for (size_t i = 0; i < value.size(); ++i)
      if (auto child = describeObject(file, value[i], PointerTo(pointer, i), scope)) node.children.push_back(std::move(child));
  } else {
    return false;
  }
  return true;
}

std::unique_ptr<ObjectNode> Session::describeObject(const DataFile& file, const json& value,
                                                    const std::string& pointer, Scope& scope) {
  if (!value.is_object()) {
    error(file, pointer, "wrong type: expected an object, got " + DescribeJsonKind(value));
    return nullptr;
  }
  // The depth is counted across prefab files, because a prefab is described while the object
  // placing it is still open. With 200 levels open the next one is refused; an instance and its
  // prefab's root take one level each.
  if (_depth >= kMaxObjectDepth) {
    error(file, pointer, "objects nested deeper than " + std::to_string(kMaxObjectDepth));
    return nullptr;
  }
  DepthGuard depth(_depth);
  if (value.contains("prefab")) return describeInstance(file, value, pointer, scope);
  auto node = std::make_unique<ObjectNode>();
  for (const auto& [key, v] : value.items())
    if (!describeCommonKey(*node, file, key, v, PointerTo(pointer, key), scope))
      error(file, PointerTo(pointer, key), key == "set" ? "\"set\" belongs to a prefab instance (no \"prefab\" here)"
                                                        : "unknown key '" + key + "' of an object");
  // Done after the loop so that the order of "id" and "name" does not matter. An instance does not
  // pass here: it keeps the prefab root's name unless it gives its own, whatever its id.
  if (node->name.empty()) node->name = node->id.empty() ? "GameObject" : node->id;
  return node;
}

std::unique_ptr<ObjectNode> Session::describeInstance(const DataFile& file, const json& value,
                                                      const std::string& pointer, Scope& scope) {
  const json& prefabValue = value["prefab"];
  std::string prefabPointer = PointerTo(pointer, "prefab");
  if (!prefabValue.is_string() || prefabValue.get_ref<const std::string&>().empty()) {
    error(file, prefabPointer, "wrong type: expected a prefab asset path, got " + DescribeJsonKind(prefabValue));
    return nullptr;
  }
  // The stack is compared as text, so the path is normalized before it is looked up or pushed.
  std::string path = AssetRegistry::normalize(prefabValue.get<std::string>());
  if (std::find(_prefabStack.begin(), _prefabStack.end(), path) != _prefabStack.end()) {
    std::string chain;
    // Starts at the first use of the repeated path: with x, a and b on the stack, a new a reads "a
    // -> b -> a" and leaves out x.
    for (auto it = std::find(_prefabStack.begin(), _prefabStack.end(), path); it != _prefabStack.end(); ++it) chain += *it + " -> ";
    error(file, prefabPointer, "prefab cycle: " + chain + path);
    return nullptr;
  }
  const DataFile* prefab = openAsset(path, &file, prefabPointer);
  if (!prefab) return nullptr;
  // Pushed only while the prefab's own content is described, so the same prefab may be placed
  // again beside or below this instance by the placing file.
  _prefabStack.push_back(path);
  std::unique_ptr<Description> inner = describe(*prefab, /*prefab=*/true);
  _prefabStack.pop_back();
  // In each of these cases the cause has been reported in the prefab's file, so no further error
  // is added here.
  if (!inner || inner->roots.size() != 1) return nullptr;
  // The description dies with this call, but the node can outlive it: the files and scopes it
  // points to belong to the session.
  std::unique_ptr<ObjectNode> node = std::move(inner->roots.front());

  // The instance's own keys override the prefab root's; its ids live in the file that places it.
  for (const auto& [key, v] : value.items()) {
    std::string p = PointerTo(pointer, key);
    if (key == "prefab" || key == "set") continue;
    if (key == "id") {
      std::string prefabId = std::move(node->id);
      // Cleared so that an id still empty after the call shows that the instance's was refused,
      // and the prefab's is put back. In the prefab's own scope the node stays registered under
      // its old id, so references inside the prefab still find it.
      node->id.clear();
      describeCommonKey(*node, file, key, v, p, scope);
      if (node->id.empty()) node->id = prefabId;
    } else if (!describeCommonKey(*node, file, key, v, p, scope)) {
      error(file, p, "unknown key '" + key + "' of a prefab instance");
    }
  }
  // Comes after the other keys, so "set" can also reach components and children the instance
  // added, by the names they have now.
  if (value.contains("set")) applySet(*node, file, value["set"], PointerTo(pointer, "set"), scope);
  return node;
}

// ---- components --------------------------------------------------------------------------------------------------

void Session::addFieldSet(ComponentNode& component, const DataFile& file, const std::string& key, const json& value,
                          const std::string& pointer, Scope& scope) {
  const FieldInfo* field = component.type->findField(key);
  if (!field && key == "enabled") {  // the component's own flag, unless the type has a field of that name
    read(file, value, typeOf<bool>(), &component.enabled, pointer);
    return;
  }
  if (!field) {
    error(file, pointer, "unknown field '" + key + "' of " + component.type->name);
    return;
  }
  // Only records where the value stands; its type is not checked here. Nothing replaces an earlier
  // set of the same field: the instance's comes after the prefab's in the list. The scope goes
  // along because the value's ids belong to the file that wrote it.
  component.sets.push_back({&file, &value, pointer, field, &scope});
}

std::unique_ptr<ComponentNode> Session::describeComponent(const DataFile& file, const json& value,
                                                          const std::string& pointer, Scope& scope) {
  if (!value.is_object()) {
    error(file, pointer, "wrong type: expected a component object, got " + DescribeJsonKind(value));
    return nullptr;
  }
  auto typeIt = value.find("type");
  if (typeIt == value.end() || !typeIt->is_string()) {
    // A missing "type" is reported at the component, one of the wrong kind at the key itself.
    error(file, typeIt == value.end() ? pointer : PointerTo(pointer, "type"), "a component needs \"type\": its type name");
    return nullptr;
  }
  const std::string& typeName = typeIt->get_ref<const std::string&>();
  const ComponentType* type = ComponentRegistry::Find(typeName);
  if (!type) {
    error(file, PointerTo(pointer, "type"), "unknown component '" + typeName + "'");
    return nullptr;
  }
  if (!type->creatable) {
    error(file, PointerTo(pointer, "type"), "component " + typeName + " cannot be added from data");
    return nullptr;
  }
  auto node = std::make_unique<ComponentNode>();
  node->type = type;
  node->file = &file;
  node->pointer = pointer;
  // A bad field is reported without dropping the component, so the remaining fields are still
  // checked.
  for (const auto& [key, v] : value.items())
    if (key != "type") addFieldSet(*node, file, key, v, PointerTo(pointer, key), scope);
  return node;
}

// "set": { "Type": { field: value }, "Child/Path/Type": { ... } } — the last name is the component type, the names
// before it a child path below the instance root.
void Session::applySet(ObjectNode& root, const DataFile& file, const json& set, const std::string& pointer,
                       Scope& scope) {
  if (!set.is_object()) {
    error(file, pointer, "wrong type: expected { \"ComponentType\": { field: value } }, got " + DescribeJsonKind(set));
    return;
  }
  // A faulty entry is skipped with `continue`, so one pass reports the errors of the others too.
  for (const auto& [key, fields] : set.items()) {
    std::string p = PointerTo(pointer, key);
    // "Sword/Weapon" splits at index 5 into child path "Sword" and type "Weapon"; a key without a
    // slash means the instance root.
    size_t slash = key.rfind('/');
    std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
    ObjectNode* target = slash == std::string::npos ? &root : FindChild(root, std::string_view(key).substr(0, slash));
    if (!target) {
      error(file, p, "the prefab has no child '" + key.substr(0, slash) + "'");
      continue;
    }
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) {
      error(file, p, "unknown component '" + typeName + "'");
      continue;
    }
    ComponentNode* component = nullptr;
    // The name may also be that of a base type, and the first component that fits is taken. Its
    // fields are then looked up on the component's actual type, so a base name can still set a
    // derived type's field.
    for (const auto& c : target->components)
      if (c->type->isA(*type)) {
        component = c.get();
        break;
      }
    if (!component) {
      error(file, p, "the prefab's object '" + target->name + "' has no component " + typeName);
      continue;
    }
    if (!fields.is_object()) {
      error(file, p, "wrong type: expected an object of fields, got " + DescribeJsonKind(fields));
      continue;
    }
    for (const auto& [field, v] : fields.items()) addFieldSet(*component, file, field, v, PointerTo(p, field), scope);
  }
}

}  // namespace lb::scene_detail
