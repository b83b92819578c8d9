// Validating descriptions, resolving references and building objects. See scene_session.hpp for the order.
#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/asset_registry.hpp"
#include "platform/scene/scene_session.hpp"

#include <algorithm>

namespace lb::scene_detail {

namespace {
// Visits a node before its children, so parents are validated and filled ahead of them.
template <class Fn>
void forEachNode(ObjectNode& node, Fn&& fn) {
  fn(node);
  for (auto& child : node.children) forEachNode(*child, fn);
}

// The first component, in list order, whose type is `type` or derives from it. The overload for
// live objects picks by the same rule, so a reference judged on the description finds the matching
// component once built.
ComponentNode* componentOf(ObjectNode& node, const ComponentType& type) {
  for (auto& c : node.components)
    if (c->type->isA(type)) return c.get();
  return nullptr;
}

Component* componentOf(GameObject& object, const ComponentType& type) {
  for (const auto& c : object.components())
    if (c->componentType().isA(type)) return c.get();
  return nullptr;
}

// Restores the scope of the value being read after a nested read (a template read while reading a field).
class ScopeGuard {
 public:
  explicit ScopeGuard(Scope*& slot) : _slot(slot), _saved(slot) {}
  ~ScopeGuard() { _slot = _saved; }

 private:
  Scope*& _slot;
  Scope* _saved;
};
}  // namespace

// ---- validating --------------------------------------------------------------------------------------------------

void Session::validateNode(ObjectNode& node) {
  ScopeGuard guard(_scope);
  std::vector<const ComponentType*> types;
  forEachNode(node, [&](ObjectNode& n) {
    for (auto& c : n.components)
      for (FieldSet& set : c->sets) {
        // The sets of one component may come with different scopes, and resolve looks ids up
        // through `_scope`, so it is switched before each read.
        _scope = set.scope;
        // There is no object yet, hence the null target; writeFields repeats the same read with
        // the real field address.
        readField(*set.file, *set.value, *set.field, nullptr, set.pointer);
      }
    // Companions a component cannot run without must be on the same object.
    types.clear();
    // Kept in step with n.components by index, as the search below covers only the types before
    // `i`. For types A, B, A the third is found at 0 and warned about; the first never is. Only
    // the exact type counts, not a derived one.
    for (auto& c : n.components) types.push_back(c->type);
    for (size_t i = 0; i < n.components.size(); ++i) {
      ComponentNode& c = *n.components[i];
      if (std::string missing = MissingCompanions(*c.type, n.name, types); !missing.empty())
        error(*c.file, c.pointer, missing);
      if (c.type->single && std::find(types.begin(), types.begin() + static_cast<std::ptrdiff_t>(i), c.type) !=
                                types.begin() + static_cast<std::ptrdiff_t>(i)) {
        AddWarning(_warnings, *c.file, c.pointer, "a second " + c.type->name + " on \"" + n.name + "\" (one is meant per object)");
      }
    }
  });
}

void Session::validate(Description& description) {
  for (auto& root : description.roots) validateNode(*root);
}

void Session::judgeAgainst(AssetRegistry& assets, Description& description) {
  // Set even when nothing is loaded, because building templates needs the registry.
  _assets = &assets;
  if (assets.size() == 0) return;  // only a template already built can judge a reference differently
  // Emptying the cache has the templates described and validated again, this time with resolve
  // preferring the objects already loaded.
  _templates.clear();
  validate(description);
}

Description* Session::templateDescription(const std::string& assetPath, const DataFile& from,
                                          const std::string& pointer) {
  // A failed file is cached too: null comes back without reporting it again.
  if (auto it = _templates.find(assetPath); it != _templates.end()) return it->second.description.get();
  const DataFile* file = openAsset(assetPath, &from, pointer);
  // `t` is used after nested calls that may add further templates, so `_templates` must keep
  // references to its entries valid.
  Template& t = _templates[assetPath];  // entered before validating: a template may name itself
  if (!file) return nullptr;
  size_t before = errors().size();
  t.description = describe(*file, /*prefab=*/true);
  if (!t.description || t.description->roots.size() != 1) {
    t.description.reset();
    return nullptr;
  }
  validate(*t.description);
  // Errors from templates first met during validation count as well. With 2 errors before and 3
  // after, the template is not valid and will not be built, yet its description is returned so
  // that references to it can still be judged.
  t.valid = errors().size() == before;
  return t.description.get();
}

// ---- references --------------------------------------------------------------------------------------------------

ObjectNode* Session::findNode(Scope& scope, const std::string& refPath, const DataFile& file,
                              const std::string& pointer) {
  size_t slash = refPath.find('/');
  // "door/Hinge/Pin" splits into the id "door" and the child path "Hinge/Pin"; without a slash all
  // of it is the id.
  std::string id = refPath.substr(0, slash);
  auto it = scope.ids.find(id);
  if (it == scope.ids.end()) {
    error(file, pointer, "dangling reference: no object with id '" + id + "' in " + file.name);
    return nullptr;
  }
  if (slash == std::string::npos) return it->second.node;
  std::string missing;
  ObjectNode* node = FindChild(*it->second.node, std::string_view(refPath).substr(slash + 1), &missing);
  if (!node) error(file, pointer, "dangling reference: no object at '" + refPath + "' (no child '" + missing + "')");
  return node;
}

// The component type a reference asks for: the named one, which must suit the field, or the field's own type.
const ComponentType* Session::wantedComponent(const RefSpec& ref, const ValueType& type, const DataFile& file,
                                              const std::string& pointer) {
  const ComponentType* fieldType = ComponentRegistry::Find(type.componentType);
  if (ref.component.empty()) {
    if (!fieldType) error(file, pointer, "component type " + type.componentType + " is not registered");
    return fieldType;
  }
  const ComponentType* named = ComponentRegistry::Find(ref.component);
  if (!named) {
    error(file, PointerTo(pointer, "component"), "unknown component '" + ref.component + "'");
    return nullptr;
  }
  if (fieldType && !named->isA(*fieldType)) {
    error(file, PointerTo(pointer, "component"),
          "wrong type: the field takes a " + fieldType->name + ", " + named->name + " is not one");
    return nullptr;
  }
  // The named type may be narrower than the field's, and resolve then accepts nothing broader.
  return named;
}

bool Session::resolve(const DataFile& file, const RefSpec& ref, const ValueType& type, const std::string& pointer,
                      HandleId& out) {
  // Stays null for a reference to an object, and the tests of `wanted` below rely on that.
  const ComponentType* wanted = nullptr;
  if (type.kind == ValueKind::ComponentRef && !(wanted = wantedComponent(ref, type, file, pointer))) return false;
  std::string what = ref.asset.empty() ? "'" + ref.ref + "'" : "template '" + ref.asset + "'";
  auto noComponent = [&] {
    error(file, pointer, "dangling reference: " + what + " has no component " + wanted->name);
    return false;
  };

  if (!ref.asset.empty()) {
    std::string path = AssetRegistry::normalize(ref.asset);
    GameObject* loaded = _assets ? _assets->find(path) : nullptr;
    if (!loaded) {
      // While validating, an unloaded template is judged by its description and `out` is left
      // alone.
      if (!_building) {
        Description* d = templateDescription(path, file, pointer);
        if (!d) return false;
        if (wanted && !componentOf(*d->roots.front(), *wanted)) return noComponent();
        return true;
      }
      // Built in the middle of another object's field read; the guard in writeFields brings
      // `_scope` back afterwards.
      loaded = buildTemplate(path);
      if (!loaded) return false;
    }
    if (!wanted) {
      out = loaded->handle();
      return true;
    }
    Component* c = componentOf(*loaded, *wanted);
    if (!c) return noComponent();
    out = c->handle();
    return true;
  }

  ObjectNode* node = findNode(*_scope, ref.ref, file, pointer);
  if (!node) return false;
  if (!wanted) {
    // `built` is set by now, since build and buildTemplate create their whole tree before writing
    // the first field.
    if (_building) out = node->built->handle();
    return true;
  }
  ComponentNode* c = componentOf(*node, *wanted);
  if (!c) return noComponent();
  if (_building) out = c->built->handle();
  return true;
}

// ---- building ----------------------------------------------------------------------------------------------------

void Session::createNode(World& world, ObjectNode& node, GameObject* parent) {
  GameObject* o = world.BeginObject(node.name, parent);
  node.built = o;
  o->setDataId(node.id);
  o->setTag(node.tag);
  o->setLayer(node.layer);
  o->transform().setLocalPosition(node.position);
  o->transform().setLocalEulerAngles(node.euler);
  o->transform().setLocalScale(node.scale);
  o->SetActive(node.active);  // no hooks yet: the object is under construction
  for (auto& c : node.components) {
    c->built = o->AddComponent(c->type->factory());
    if (!c->enabled) c->built->setEnabled(false);
  }
  for (auto& child : node.children) createNode(world, *child, o);
}

void Session::writeFields(ObjectNode& node) {
  ScopeGuard guard(_scope);
  forEachNode(node, [&](ObjectNode& n) {
    for (auto& c : n.components)
      for (FieldSet& set : c->sets) {
        _scope = set.scope;
        readField(*set.file, *set.value, *set.field, set.field->get(static_cast<void*>(c->built)), set.pointer);
      }
    // Runs after all fields of this object's components are written, but before those of its
    // children.
    for (auto& c : n.components)
      if (c->type->loaded) c->type->loaded(*c->built);
  });
}

GameObject* Session::buildTemplate(const std::string& assetPath) {
  auto it = _templates.find(assetPath);
  // Only a template that validated without errors is built, and validation must have entered it
  // already: nothing is described here.
  if (it == _templates.end() || !it->second.valid || !_assets || !_world) return nullptr;
  ObjectNode& root = *it->second.description->roots.front();
  if (root.built) return root.built;
  createNode(*_world, root, &_assets->holder());
  _assets->adopt(assetPath, *root.built);  // before its fields: a template may refer to itself
  writeFields(root);
  _world->FinishConstruction(root.built);
  return root.built;
}

// Three passes over all roots: create, fill, finish. A reference in the first root to an object
// under the second needs that object to exist already, and construction is finished only once
// every field is written. Templates not yet loaded must have been validated earlier, as building
// looks them up in `_templates`.
std::vector<GameObject*> Session::build(World& world, Description& description, GameObject* parent) {
  _world = &world;
  _building = true;
  std::vector<GameObject*> roots;
  for (auto& root : description.roots) {
    createNode(world, *root, parent);
    roots.push_back(root->built);
  }
  for (auto& root : description.roots) writeFields(*root);
  for (GameObject* root : roots) world.FinishConstruction(root);
  _building = false;
  return roots;
}

GameObject* Session::loadTemplate(World& world, const std::string& assetPath) {
  std::string path = AssetRegistry::normalize(assetPath);
  if (GameObject* loaded = _assets ? _assets->find(path) : nullptr) return loaded;
  const DataFile* file = openAsset(path, nullptr, "");
  if (!file) return nullptr;
  // errors() covers the whole session, so an error in a template this one names stops the load
  // too, before any object is made.
  if (!templateDescription(path, *file, "") || !errors().empty()) return nullptr;
  _world = &world;
  _building = true;
  GameObject* t = buildTemplate(path);
  _building = false;
  return t;
}

}  // namespace lb::scene_detail
