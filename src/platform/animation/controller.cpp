/*
 * Turns a controller document into an asset of parameters, layers, states and transitions, and
 * finds them by name afterwards. The parser writes straight into the asset being built and
 * resolves names to indices as it goes, so parameters have to be read before layers, and the names
 * of all states before the first transition. A LoadFailure during parsing ends the load with an
 * error message and a null result. Parameter lookups first try a small table keyed by the address
 * of the caller's text, then fall back to a scan.
 */
#include "platform/animation/controller.hpp"
#include "platform/core/float_chars.hpp"

#include "platform/animation/json_node.hpp"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace lb {

using animdata::Node;

namespace {

const char* typeName(ParameterType t) {
  switch (t) {
    case ParameterType::Float: return "float";
    case ParameterType::Int: return "int";
    case ParameterType::Bool: return "bool";
    case ParameterType::Trigger: return "trigger";
  }
  return "?";
}

// Strips spaces only, not tabs. The result is a view into the caller's text and must not outlive
// it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Keeps references only, so everything passed in must outlive it. The two vectors are the asset's
// own, which is why the asset's parameterIndex and layerIndex already find what has been parsed so
// far.
class Parser {
 public:
  Parser(ControllerAsset& asset, std::vector<ParameterDef>& params, std::vector<LayerDef>& layers,
         const ControllerAsset::ClipSource& clips)
      : _asset(asset), _params(params), _layers(layers), _clips(clips) {}

  void parameters(const Node& node) {
    node.expectMap();
    for (const auto& [name, value] : node.json().items()) {
      Node p = node[name];
      ParameterDef def;
      def.name = name;
      // In the short form the value itself is the type name; in the long form it is an object with
      // the type one level deeper.
      Node typeNode = p;
      if (p.json().is_object()) {
        p.expectObject({"type", "default"});
        typeNode = p["type"];
      }
      std::string type = typeNode.string();
      if (type == "float") def.type = ParameterType::Float;
      else if (type == "int") def.type = ParameterType::Int;
      else if (type == "bool") def.type = ParameterType::Bool;
      else if (type == "trigger") def.type = ParameterType::Trigger;
      else typeNode.fail("unknown parameter type \"" + type + "\" (float, int, bool or trigger)");
      if (p.has("default")) {
        Node d = p["default"];
        switch (def.type) {
          case ParameterType::Float: def.defaultFloat = d.number(); break;
          case ParameterType::Int: def.defaultInt = d.integer(); break;
          case ParameterType::Bool: def.defaultBool = d.boolean(); break;
          case ParameterType::Trigger: d.fail("a trigger has no default (it starts unset)");
        }
      }
      // Indices follow the iteration order of nlohmann::json, which sorts by name, not the order
      // in the document.
      _params.push_back(std::move(def));
    }
  }

  void layers(const Node& list) {
    list.expectArray();
    if (list.size() == 0) list.fail("a controller needs at least one layer");
    // Names first: transitions may point at states declared after them.
    for (size_t i = 0; i < list.size(); ++i) {
      Node l = list[i];
      l.expectObject({"name", "weight", "mask", "entry", "states", "anyState"});
      LayerDef layer;
      layer.name = l["name"].string();
      // The lookup sees only the layers before this one, as this one is added at the end of the
      // loop body.
      if (_asset.layerIndex(layer.name) >= 0) l["name"].fail("a second layer named \"" + layer.name + "\"");
      Node states = l["states"];
      states.expectArray();
      if (states.size() == 0) states.fail("a layer needs at least one state");
      for (size_t s = 0; s < states.size(); ++s) {
        states[s].expectMap();
        StateDef state;
        state.name = states[s]["name"].string();
        state.fullName = layer.name + "." + state.name;
        for (const auto& other : layer.states)
          if (other.name == state.name) states[s]["name"].fail("a second state named \"" + state.name + "\"");
        layer.states.push_back(std::move(state));
      }
      _layers.push_back(std::move(layer));
    }
    // From here on _layers no longer grows, so the references handed to layer() stay valid while
    // transitions look up states in them.
    for (size_t i = 0; i < list.size(); ++i) layer(list[i], _layers[i], i == 0);
  }

 private:
  void layer(const Node& l, LayerDef& layer, bool first) {
    if (l.has("weight")) {
      layer.weight = l["weight"].number();
      if (layer.weight < 0 || layer.weight > 1) l["weight"].fail("a layer's weight lies within 0..1");
      if (first && layer.weight != 1) l["weight"].fail("the first layer always has weight 1");
    }
    // Without a mask every bone is on; with one, every bone starts off and the listed names switch
    // theirs on.
    layer.mask.fill(!l.has("mask"));
    if (l.has("mask")) {
      Node mask = l["mask"];
      mask.expectArray();
      for (size_t i = 0; i < mask.size(); ++i) {
        std::string name = mask[i].string();
        auto bone = HumanBoneFromName(name);
        if (!bone) mask[i].fail("unknown bone \"" + name + "\" (bones: " + std::string(HumanBoneNameList()) + ")");
        layer.mask[boneIndex(*bone)] = true;
      }
    }
    // State 0 exists, since layers() rejects a layer without states.
    layer.entry = l.has("entry") ? stateOf(layer, l["entry"]) : 0;
    Node states = l["states"];
    for (size_t s = 0; s < states.size(); ++s) state(states[s], layer, layer.states[s]);
    if (l.has("anyState")) {
      Node any = l["anyState"];
      any.expectArray();
      for (size_t t = 0; t < any.size(); ++t) layer.anyState.push_back(transition(any[t], layer, true));
    }
  }

  void state(const Node& s, const LayerDef& layer, StateDef& state) {
    s.expectObject({"name", "clip", "blend", "speed", "speedParameter", "scaledByAnimatorSpeed", "transitions"});
    if (s.has("clip") && s.has("blend")) s.fail("a state plays either a \"clip\" or a \"blend\", not both");
    // A single clip is stored as one motion with threshold 0 and leaves blendParameter at -1.
    if (s.has("clip")) state.motions.push_back({clip(s["clip"]), 0});
    if (s.has("blend")) blend(s["blend"], state);
    // A blend takes its looping from its first motion, whatever the others say. An empty state
    // keeps false.
    if (!state.motions.empty()) state.looping = state.motions.front().clip->looping();
    state.speed = s.number("speed", 1);
    if (s.has("speedParameter")) state.speedParameter = parameterOf(s["speedParameter"], ParameterType::Float);
    state.scaledByAnimatorSpeed = s.boolean("scaledByAnimatorSpeed", true);
    if (s.has("transitions")) {
      Node list = s["transitions"];
      list.expectArray();
      for (size_t t = 0; t < list.size(); ++t) state.transitions.push_back(transition(list[t], layer, false));
    }
  }

  void blend(const Node& b, StateDef& state) {
    b.expectObject({"parameter", "motions"});
    state.blendParameter = parameterOf(b["parameter"], ParameterType::Float);
    Node motions = b["motions"];
    motions.expectArray();
    if (motions.size() == 0) motions.fail("a blend needs at least one motion");
    for (size_t i = 0; i < motions.size(); ++i) {
      Node m = motions[i];
      m.expectObject({"clip", "threshold"});
      MotionDef motion{clip(m["clip"]), m["threshold"].number()};
      // Comparing with the previous motion is enough to keep the whole list rising; 0.5 followed
      // by 0.5 is refused.
      if (!state.motions.empty() && motion.threshold <= state.motions.back().threshold)
        m["threshold"].fail("blend thresholds must rise strictly");
      state.motions.push_back(std::move(motion));
    }
  }

  TransitionDef transition(const Node& t, const LayerDef& layer, bool anyState) {
    // The two kinds list different keys: toSelf belongs to any-state transitions, exitTime to
    // those of a state. The code below reads both without asking for the kind.
    if (anyState) t.expectObject({"to", "when", "duration", "offset", "toSelf"});
    else t.expectObject({"to", "when", "exitTime", "duration", "offset"});
    TransitionDef def;
    def.target = stateOf(layer, t["to"]);
    if (t.has("exitTime")) {
      def.hasExitTime = true;
      def.exitTime = t["exitTime"].number();
      if (def.exitTime < 0) t["exitTime"].fail("an exit time is a normalized time of 0 or more");
    }
    def.duration = t.number("duration", def.duration);
    if (def.duration < 0) t["duration"].fail("a transition's duration is 0 seconds or more");
    def.offset = t.number("offset", 0);
    def.toSelf = t.boolean("toSelf", false);
    if (t.has("when")) {
      Node when = t["when"];
      when.expectArray();
      for (size_t i = 0; i < when.size(); ++i) def.conditions.push_back(condition(when[i]));
    }
    // An empty "when" list counts as no conditions.
    if (def.conditions.empty() && !def.hasExitTime)
      t.fail(anyState ? "an any-state transition needs conditions (\"when\")"
                      : "a transition needs conditions (\"when\") or an \"exitTime\"; without either it would "
                        "fire on every frame");
    return def;
  }

  TransitionCondition condition(const Node& c) {
    std::string text = c.string();
    std::string_view s = trim(text);
    TransitionCondition cond;
    static constexpr std::pair<std::string_view, ConditionMode> kOps[] = {
        {"==", ConditionMode::Equals}, {"!=", ConditionMode::NotEqual},
        {">", ConditionMode::Greater}, {"<", ConditionMode::Less}};
    std::string_view name = s;
    bool compares = false;
    for (auto [op, mode] : kOps) {
      // "Combo == 2" splits at index 6 into "Combo" and "2". There is no ">=": "Combo >= 2" splits
      // at ">" and leaves "= 2", which is refused as a number. For the same reason a parameter
      // whose name contains an operator cannot be tested.
      size_t at = s.find(op);
      if (at == std::string_view::npos) continue;
      name = trim(s.substr(0, at));
      std::string_view number = trim(s.substr(at + op.size()));
      auto [end, ec] = FloatFromChars(number.data(), number.data() + number.size(), cond.threshold);
      // The whole rest must be one finite number; trailing text as in "0.5s" is an error.
      if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(cond.threshold))
        c.fail("\"" + text + "\": expected a number after " + std::string(op));
      cond.mode = mode;
      compares = true;
      break;
    }
    // Only reached as a negation when no operator was found, so "Combo != 2" is not mistaken for
    // one. A plain name keeps the default mode If.
    if (!compares && !name.empty() && name.front() == '!') {
      name = trim(name.substr(1));
      cond.mode = ConditionMode::IfNot;
    }
    cond.parameter = findParameter(c, name);
    const ParameterDef& p = _params[cond.parameter];
    bool ok = false;
    // Checks the form against the declared type. A comparison always changes the mode, so testing
    // for If also rules out comparisons on triggers. Floats take no equality test, and an int's
    // number must be whole: 1.5 differs from its floor 1 and is refused.
    switch (p.type) {
      case ParameterType::Bool: ok = !compares; break;
      case ParameterType::Trigger: ok = cond.mode == ConditionMode::If; break;
      case ParameterType::Float: ok = cond.mode == ConditionMode::Greater || cond.mode == ConditionMode::Less; break;
      case ParameterType::Int: ok = compares && cond.threshold == std::floor(cond.threshold); break;
    }
    if (!ok) {
      // Indexed by ParameterType, so the order has to match the enum: float, int, bool, trigger.
      static const char* kForms[] = {"\"Name > 0.5\" or \"Name < 0.5\"", "\"Name > 1\", \"Name < 1\", \"Name == 1\" "
                                     "or \"Name != 1\" with a whole number", "\"Name\" or \"!Name\"", "\"Name\""};
      c.fail("\"" + text + "\": a " + typeName(p.type) + " parameter is tested as " +
             kForms[static_cast<int>(p.type)]);
    }
    return cond;
  }

  // Gives a valid index or fails, so callers index _params without a check. There is no return
  // after fail, which therefore must not come back.
  int findParameter(const Node& at, std::string_view name) {
    int i = _asset.parameterIndex(name);
    if (i >= 0) return i;
    std::string declared;
    for (const auto& p : _params) declared += (declared.empty() ? "" : ", ") + p.name;
    at.fail("unknown parameter \"" + std::string(name) + "\" (declared: " + (declared.empty() ? "none" : declared) +
            ")");
  }

  int parameterOf(const Node& n, ParameterType type) {
    int i = findParameter(n, n.string());
    if (_params[i].type != type)
      n.fail("parameter \"" + _params[i].name + "\" is a " + typeName(_params[i].type) + ", expected a " +
             typeName(type));
    return i;
  }

  int stateOf(const LayerDef& layer, const Node& n) {
    std::string name = n.string();
    for (size_t i = 0; i < layer.states.size(); ++i)
      if (layer.states[i].name == name) return static_cast<int>(i);
    std::string known;
    for (const auto& s : layer.states) known += (known.empty() ? "" : ", ") + s.name;
    n.fail("unknown state \"" + name + "\" in layer \"" + layer.name + "\" (states: " + known + ")");
  }

  std::shared_ptr<const Clip> clip(const Node& n) {
    std::string path = n.string();
    std::string error;
    // With an empty ClipSource every clip reference fails, so only controllers whose states are
    // all empty can load. A source that returns null without a message is reported the same way.
    auto clip = _clips ? _clips(path, error) : nullptr;
    if (!clip) n.fail("cannot load clip \"" + path + "\": " + (error.empty() ? "no clip source" : error));
    return clip;
  }

  ControllerAsset& _asset;
  std::vector<ParameterDef>& _params;
  std::vector<LayerDef>& _layers;
  const ControllerAsset::ClipSource& _clips;
};

}  // namespace

std::shared_ptr<const ControllerAsset> ControllerAsset::FromText(std::string_view text, const std::string& source,
                                                                 const ClipSource& clips, std::string& error) {
  try {
    nlohmann::json doc = animdata::parse(text, source);
    Node root(doc, source);
    root.expectObject({"parameters", "layers"});
    auto asset = std::make_shared<ControllerAsset>();
    asset->_source = source;
    Parser parser(*asset, asset->_parameters, asset->_layers, clips);
    if (root.has("parameters")) parser.parameters(root["parameters"]);
    parser.layers(root["layers"]);
    return asset;
  } catch (const animdata::LoadFailure& f) {
    // Only LoadFailure is caught; other exceptions, such as one thrown by the clip source, reach
    // the caller. On success error is left as it was.
    error = f.message;
    return nullptr;
  }
}

uint64_t ControllerAsset::nextSerial() {
  static std::atomic<uint64_t> last{0};
  // The first serial is 1, so 0 belongs to no asset.
  return ++last;
}

int ControllerAsset::parameterIndex(std::string_view name) const {
  // The multiplication spreads differences between addresses into the high bits, and the shift by
  // 58 keeps the top 6 of 64, giving 0..63 for the 64 slots. Changing the size of _names means
  // changing the shift too.
  const uint64_t at = reinterpret_cast<uintptr_t>(name.data()) * 0x9E3779B97F4A7C15ull;
  NameSlot& slot = _names[at >> 58];
  // The same address may hold another name by now (a reused buffer): only the text decides.
  if (slot.text == name.data() && slot.index >= 0 && _parameters[slot.index].name == name) return slot.index;
  for (size_t i = 0; i < _parameters.size(); ++i)
    if (_parameters[i].name == name) {
      // Replaces whatever held the slot; two names that collide cost each other a scan, never a
      // wrong index. The stored pointer is only compared, not read through, so the caller's text
      // may be temporary.
      slot = {name.data(), static_cast<int>(i)};
      return static_cast<int>(i);
    }
  // Misses are not remembered, so an unknown name is scanned for on each call.
  return -1;
}

int ControllerAsset::layerIndex(std::string_view name) const {
  for (size_t i = 0; i < _layers.size(); ++i)
    if (_layers[i].name == name) return static_cast<int>(i);
  return -1;
}

int ControllerAsset::stateIndex(int layer, std::string_view name) const {
  // A -1 from layerIndex can be passed straight in and comes back as -1.
  if (layer < 0 || layer >= static_cast<int>(_layers.size())) return -1;
  const auto& states = _layers[layer].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace lb
