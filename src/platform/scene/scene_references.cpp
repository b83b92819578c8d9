// The reference pass of `--check`: a valid description built into a scratch world, not created, and every
// component's data check hook run on it. See platform/core/data_check.hpp.
#include "platform/core/component.hpp"
#include "platform/core/data_check.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/asset_registry.hpp"
#include "platform/scene/scene_session.hpp"

namespace lb::scene_detail {

namespace {
// The steps of a field path below the field's name ("Commands/2/Object" → "2", "Object").
std::vector<std::string_view> stepsOf(std::string_view path) {
  std::vector<std::string_view> steps;
  while (!path.empty()) {
    size_t slash = path.find('/');
    steps.push_back(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return steps;
}

// How many of `steps` lead into `value`; `pointer` is extended by the ones that do.
size_t follow(const nlohmann::json& value, const std::vector<std::string_view>& steps, std::string& pointer) {
  const nlohmann::json* at = &value;
  size_t depth = 0;
  for (std::string_view step : steps) {
    if (at->is_object()) {
      auto it = at->find(step);
      if (it == at->end()) break;
      pointer = PointerTo(pointer, step);
      at = &*it;
    } else if (at->is_array()) {
      size_t index = 0;
      for (char ch : step) index = ch >= '0' && ch <= '9' ? index * 10 + size_t(ch - '0') : at->size();
      if (step.empty() || index >= at->size()) break;
      pointer = PointerTo(pointer, index);
      at = &(*at)[index];
    } else {
      break;
    }
    ++depth;
  }
  return depth;
}

// Reports for one component at the place in the data where the value it names was written.
class FieldReports final : public DataCheck {
 public:
  FieldReports(std::vector<DataError>& errors, std::vector<DataError>& warnings, const ComponentNode& component,
               bool whole, const std::vector<GameObject*>& objects)
      : _errors(errors), _warnings(warnings), _component(component), _whole(whole), _objects(objects) {}

  void error(std::string_view path, std::string message) override {
    auto [file, pointer] = place(path);
    AddError(_errors, *file, pointer, std::move(message));
  }
  void warning(std::string_view path, std::string message) override {
    auto [file, pointer] = place(path);
    AddWarning(_warnings, *file, pointer, std::move(message));
  }
  bool wholeScene() const override { return _whole; }
  const std::vector<GameObject*>& sceneObjects() const override { return _objects; }

 private:
  // A list or a plain value is the last one written (a list in data replaces the list); a record's fields may come
  // from any of its writes, so the one that spells out most of the path wins (the latest of equals).
  std::pair<const DataFile*, std::string> place(std::string_view path) const {
    std::vector<std::string_view> steps = stepsOf(path);
    const FieldSet* best = nullptr;
    size_t bestDepth = 0;
    std::string bestPointer;
    for (const FieldSet& set : _component.sets) {
      if (steps.empty() || set.field->name != steps.front()) continue;
      std::string pointer = set.pointer;
      size_t depth = follow(*set.value, {steps.begin() + 1, steps.end()}, pointer);
      bool record = set.field->type->kind == ValueKind::Record;
      if (!best || !record || depth >= bestDepth) {
        best = &set;
        bestDepth = depth;
        bestPointer = std::move(pointer);
      }
    }
    if (!best) return {_component.file, _component.pointer};
    return {best->file, bestPointer};
  }

  std::vector<DataError>& _errors;
  std::vector<DataError>& _warnings;
  const ComponentNode& _component;
  bool _whole;
  const std::vector<GameObject*>& _objects;
};

void collectNodes(ObjectNode& node, std::vector<ObjectNode*>& out) {
  out.push_back(&node);
  for (auto& child : node.children) collectNodes(*child, out);
}
}  // namespace

void Session::checkReferences(Description& description, bool wholeScene) {
  World* previous = World::current();
  {
    World scratch;
    AssetRegistry* saved = _assets;
    _assets = &scratch.service<AssetRegistry>();
    _world = &scratch;
    _building = true;
    for (auto& root : description.roots) createNode(scratch, *root, nullptr);
    for (auto& root : description.roots) writeFields(*root);
    _building = false;

    std::vector<ObjectNode*> nodes;
    for (auto& root : description.roots) collectNodes(*root, nodes);
    std::vector<GameObject*> objects;
    for (ObjectNode* node : nodes) objects.push_back(node->built);
    for (ObjectNode* node : nodes)
      for (auto& c : node->components)
        if (c->type->check) {
          FieldReports reports(errors(), _warnings, *c, wholeScene, objects);
          c->type->check(*c->built, reports);
        }
    // Nothing of the scratch world outlives it (templates built on the way included).
    for (auto& [path, t] : _templates)
      if (t.description)
        for (auto& root : t.description->roots) collectNodes(*root, nodes);
    for (ObjectNode* node : nodes) {
      node->built = nullptr;
      for (auto& c : node->components) c->built = nullptr;
    }
    _assets = saved;
    _world = nullptr;
  }
  if (previous) previous->makeCurrent();
}

}  // namespace lb::scene_detail
