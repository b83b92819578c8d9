#pragma once
// A controller asset: the parameters, layers, states and transitions an animator plays. Immutable once loaded;
// shared by every animator that names the same file.
//
// File format (JSON, comments allowed; clip paths are relative to the assets root):
//   { "parameters": { "Walk": "float", "Combo": "int", "Attack": "trigger",
//                     "IsGrounded": { "type": "bool", "default": true } },
//     "layers": [
//       { "name": "Base", "entry": "Idle",
//         "states": [
//           { "name": "Idle", "clip": "animation/clips/idle.json",
//             "transitions": [ { "to": "Move", "when": ["Walk > 0.1"], "duration": 0.2 },
//                              { "to": "Attack", "when": ["Attack"] } ] },
//           { "name": "Move", "speed": 1.2, "speedParameter": "RunSpeed", "scaledByAnimatorSpeed": true,
//             "blend": { "parameter": "Walk", "motions": [ { "clip": "animation/clips/walk.json", "threshold": 0.5 },
//                                                         { "clip": "animation/clips/run.json", "threshold": 1 } ] },
//             "transitions": [ { "to": "Idle", "when": ["Walk < 0.1"] } ] },
//           { "name": "Attack", "clip": "animation/clips/attack.json",
//             "transitions": [ { "to": "Idle", "exitTime": 0.9, "duration": 0.1 } ] } ],
//         "anyState": [ { "to": "Knock Out", "when": ["KnockOut"], "duration": 0.1 } ] },
//       { "name": "Upper", "weight": 1, "mask": ["Spine", "Chest", "RightUpperArm"], "entry": "Empty",
//         "states": [ { "name": "Empty" }, ... ] } ] }
//
// Conditions are strings: "Name" (bool true, or trigger set), "!Name" (bool false), "Name > 0.5", "Name < 0.5"
// (float or int), "Name == 2", "Name != 2" (int). All conditions of a transition must hold. A transition fires
// when its conditions hold and, with an `exitTime`, once the state's normalized time has reached it (on a looping
// state an exit time below 1 is reached again in every loop). Firing consumes the triggers it tests.
// `duration` (seconds of animator time, default 0.1) is the cross-fade; `offset` the normalized time the target
// starts at. Any-state transitions are tried first, never toward the state already playing (unless "toSelf"),
// and take no exit time. A state without a clip or blend is empty: it poses nothing and lasts 1 s per loop.
// The first layer always has weight 1; a layer without "mask" poses every bone. Layers override the ones below
// by their weight; bones a layer's clips do not key keep the pose from below.

#include "platform/animation/clip.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

enum class ParameterType { Float, Int, Bool, Trigger };

struct ParameterDef {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
  int parameter = -1;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct TransitionDef {
  int target = -1;  ///< state index in the same layer
  std::vector<TransitionCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0;   ///< normalized time
  float duration = 0.1f;  ///< seconds of animator time
  float offset = 0;     ///< normalized start time of the target
  bool toSelf = false;  ///< any-state only: may restart the state already playing
};

/// One clip of a state; a state with several is a 1D blend over `threshold`s (rising).
struct MotionDef {
  std::shared_ptr<const Clip> clip;
  float threshold = 0;
};

struct StateDef {
  std::string name;
  std::string fullName;  ///< "Layer.State"
  std::vector<MotionDef> motions;  ///< empty: an empty state
  int blendParameter = -1;         ///< float parameter, when there are several motions
  float speed = 1;
  int speedParameter = -1;  ///< float parameter multiplying `speed`, or -1
  bool scaledByAnimatorSpeed = true;
  bool looping = false;  ///< from the (first) clip
  std::vector<TransitionDef> transitions;
};

struct LayerDef {
  std::string name;
  float weight = 1;
  BoneMask mask{};
  int entry = 0;
  std::vector<StateDef> states;
  std::vector<TransitionDef> anyState;
};

class ControllerAsset {
 public:
  /// Resolves a clip path named by the controller; returns nullptr and sets `error` when it cannot.
  using ClipSource = std::function<std::shared_ptr<const Clip>(const std::string& path, std::string& error)>;

  /// Parses and validates a controller document; on failure returns nullptr and sets `error`
  /// ("file: /json/path: what is wrong"). `source` names the file in messages.
  static std::shared_ptr<const ControllerAsset> FromText(std::string_view text, const std::string& source,
                                                         const ClipSource& clips, std::string& error);

  /// The file name given at load, for messages.
  const std::string& source() const { return _source; }
  /// Declared parameters (indices are the ones `parameterIndex` gives).
  const std::vector<ParameterDef>& parameters() const { return _parameters; }
  /// Layers bottom first; layer 0 has weight 1.
  const std::vector<LayerDef>& layers() const { return _layers; }
  /// Index of the parameter of that name, or -1. Remembers where callers keep their names (the motor sets two
  /// dozen parameters of every character by literal names every frame); the text decides every time.
  int parameterIndex(std::string_view name) const;
  /// Index of the layer of that name, or -1.
  int layerIndex(std::string_view name) const;
  /// Index of the state of that name on a layer, or -1.
  int stateIndex(int layer, std::string_view name) const;
  /// A number no other controller asset of this run has: an index remembered for one asset is never taken for
  /// another's, even one made later at the same address.
  uint64_t serial() const { return _serial; }

 private:
  static uint64_t nextSerial();

  uint64_t _serial = nextSerial();
  std::string _source;
  std::vector<ParameterDef> _parameters;
  std::vector<LayerDef> _layers;
  struct NameSlot {
    const char* text = nullptr;
    int index = -1;
  };
  // By the address of the caller's text (the hash's top six bits); shared by every animator playing this asset,
  // so it stays in the cache. Single-threaded like the rest of the engine.
  mutable std::array<NameSlot, 64> _names{};
};

}  // namespace lb
