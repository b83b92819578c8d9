#pragma once
// Plays a controller asset: parameter values, the state each layer is in, transitions, the blended pose and the
// root motion. Independent of scene objects: the `Animator` component owns one and writes its pose to bones.
// No heap allocation after construction.

#include "platform/animation/controller.hpp"
#include "platform/animation/state_info.hpp"

#include <memory>
#include <vector>

namespace lb {

class ControllerPlayer {
 public:
  /// Starts every parameter at its default and every layer in its entry state at time 0.
  explicit ControllerPlayer(std::shared_ptr<const ControllerAsset> asset);

  /// The asset played; lives as long as this player.
  const ControllerAsset& asset() const { return *_asset; }

  // ---- parameters (index from asset().parameterIndex; a wrong index or type is the caller's mistake) ----
  float getFloat(int index) const { return _values[index].number; }
  int getInteger(int index) const { return _values[index].integer; }
  /// Bool or trigger.
  bool getBool(int index) const { return _values[index].flag; }
  /// Non-finite values are ignored (here and in the damped form).
  void setFloat(int index, float value);
  /// Eases the float toward `target` like a critically damped spring taking about `dampTime` seconds, over `dt`.
  void setFloatDamped(int index, float target, float dampTime, float dt);
  void setInteger(int index, int value) { _values[index].integer = value; }
  /// Bool or trigger (a trigger stays set until a transition consumes it or it is reset).
  void setBool(int index, bool value) { _values[index].flag = value; }

  // ---- layers ----
  int layerCount() const { return static_cast<int>(_layers.size()); }
  /// 0..1 (the first layer is always 1).
  float layerWeight(int layer) const { return _layers[layer].weight; }
  /// 0..1; the first layer stays at 1.
  void setLayerWeight(int layer, float weight);
  /// The state a layer plays; lengths and speeds are those at the animator's playback speed.
  AnimatorStateInfo currentState(int layer, float animatorSpeed) const;
  /// The state being faded into, or an empty record when no transition runs.
  AnimatorStateInfo nextState(int layer, float animatorSpeed) const;
  /// Whether the layer is cross-fading into a next state.
  bool inTransition(int layer) const { return _layers[layer].next >= 0; }
  /// Jumps at once to a state (index from asset().stateIndex) at a normalized time, dropping any transition.
  void play(int layer, int state, float normalizedTime);

  // ---- time and pose ----
  /// Advances every layer by `dt` seconds at the animator's playback speed, runs transitions and measures the
  /// root motion of the step (`rootDelta`).
  void advance(float dt, float animatorSpeed);
  /// The blended pose of the current times; bones no layer poses keep `bind`.
  void evaluate(const Pose& bind, Pose& out) const;
  /// Hips displacement along the clips' root-motion axes during the last `advance`, in the hips' parent space.
  Vec3 rootDelta() const { return _rootDelta; }

 private:
  struct Value {
    float number = 0;
    float velocity = 0;  ///< damped-set state
    int integer = 0;
    bool flag = false;
  };
  struct Layer {
    int current = 0;
    double currentTime = 0;  ///< normalized
    int next = -1;
    double nextTime = 0;
    float elapsed = 0;   ///< seconds of the running transition
    float duration = 0;  ///< seconds
    float weight = 1;
    /// Share of the next state in the running transition, 0..1.
    float fade() const { return Clamp01(elapsed / duration); }
  };

  float effectiveSpeed(const StateDef& s, float animatorSpeed) const;
  float stateLength(const StateDef& s) const;
  /// Blend weights of a state's motions (at most two are non-zero); returns the index of the first of them.
  int motionWeights(const StateDef& s, float& secondWeight) const;
  AnimatorStateInfo info(int layer, int state, double time, float animatorSpeed) const;
  bool conditionsHold(const TransitionDef& t) const;
  void consumeTriggers(const TransitionDef& t);
  const TransitionDef* findTransition(const LayerDef& def, const Layer& layer) const;
  void startTransition(Layer& layer, const TransitionDef& t);
  /// Moves one state's time on by dt seconds and adds its weighted root motion; returns the normalized step.
  double advanceState(int layerIndex, int state, double& time, float dt, float animatorSpeed, float weight,
                      Vec3& root) const;
  void advanceLayer(int layerIndex, float dt, float animatorSpeed, Vec3& root);
  void accumulateState(const StateDef& s, double time, float weight, const Pose& fallback, Pose& sum) const;

  std::shared_ptr<const ControllerAsset> _asset;
  std::vector<Value> _values;
  std::vector<Layer> _layers;
  Vec3 _rootDelta{0};
};

}  // namespace lb
