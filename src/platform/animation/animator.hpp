#pragma once
// The Animator component: plays a controller asset on the character's humanoid bones.
//
// Bones are child transforms found by their humanoid names ("Hips", "LeftHand"...) on first use; the animator
// writes their local rotations and positions every evaluation, so anything parented to a bone follows it and
// corrections made to bones after the evaluation (IK) hold until the next one. Bones no clip keys keep the local
// pose they had when bound. The `AnimationSystem` evaluates every enabled animator once per frame with the frame
// delta, after timed routines and before `LateUpdate`; `Advance` evaluates by hand.
//
// The controller is loaded from `controller` (an asset path under the assets root) the first time it is needed,
// and again whenever the field changes. A missing or broken controller is logged once; the animator then does
// nothing and reads as empty. Unknown parameter names and wrong kinds are logged once per name and ignored.

#include "platform/animation/controller_player.hpp"
#include "platform/animation/humanoid.hpp"
#include "platform/core/component.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lb {

class Transform;

/// A parameter name that remembers its index in the controller it was last used with, for callers that set the
/// same parameters every frame: the by-name calls taking one search nothing while the controller stays the same.
/// Any animator may use it (an animator with another controller finds the index again); keep one per name.
class AnimatorParameter {
 public:
  constexpr explicit AnimatorParameter(std::string_view name) : _name(name) {}
  std::string_view name() const { return _name; }

 private:
  friend class Animator;
  std::string_view _name;
  uint64_t _controller = 0;  ///< `ControllerAsset::serial` of the asset `_index` belongs to; 0: none yet
  int _index = -1;
};

class Animator : public Component {
  LB_COMPONENT(Animator)
 public:
  /// The controller asset ("animation/hero.json").
  AssetPath controller;
  /// Playback speed of the whole animator (1 normal, 0 frozen); states may opt out of it.
  float speed = 1;

  // ---- controller ----
  /// Plays this asset instead of the one `controller` names (nullptr: none). Restarts layers and parameters.
  void SetController(std::shared_ptr<const ControllerAsset> asset);
  /// The asset being played, or nullptr. Lives while this animator keeps it.
  const ControllerAsset* controllerAsset() const;

  // ---- parameters ----
  /// Sets a bool parameter.
  void SetBool(std::string_view name, bool value);
  /// Sets a float parameter at once (non-finite values are ignored).
  void SetFloat(std::string_view name, float value);
  /// Eases a float parameter toward `value` like a critically damped spring taking about `dampTime` seconds,
  /// moving it by the share of `deltaTime` seconds.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  /// Sets an int parameter.
  void SetInteger(std::string_view name, int value);
  /// Sets a trigger; it stays set until a transition that tests it fires (consuming it) or `ResetTrigger`.
  void SetTrigger(std::string_view name);
  /// Clears a trigger that no transition has consumed yet.
  void ResetTrigger(std::string_view name);
  /// A bool parameter, or whether a trigger is set; false for an unknown name.
  bool GetBool(std::string_view name) const;
  /// A float parameter; 0 for an unknown name.
  float GetFloat(std::string_view name) const;
  /// An int parameter; 0 for an unknown name.
  int GetInteger(std::string_view name) const;
  /// The same setters for a remembered name (see `AnimatorParameter`); inline, as they run for every parameter of
  /// every character on every frame.
  void SetBool(AnimatorParameter& parameter, bool value) {
    if (int i = parameterFor(parameter, ParameterType::Bool, "a bool"); i >= 0) _player->setBool(i, value);
  }
  void SetFloat(AnimatorParameter& parameter, float value) {
    if (int i = parameterFor(parameter, ParameterType::Float, "a float"); i >= 0) _player->setFloat(i, value);
  }
  void SetFloat(AnimatorParameter& parameter, float value, float dampTime, float deltaTime) {
    if (int i = parameterFor(parameter, ParameterType::Float, "a float"); i >= 0)
      _player->setFloatDamped(i, value, dampTime, deltaTime);
  }
  /// Whether the controller declares this parameter.
  bool HasParameter(std::string_view name) const;

  // ---- layers and states ----
  /// Number of layers (0 without a controller).
  int layerCount() const;
  /// Index of the named layer, or -1.
  int GetLayerIndex(std::string_view name) const;
  /// Weight 0..1 of a layer (the first stays 1). Out-of-range layers read 0 and ignore writes.
  float GetLayerWeight(int layer) const;
  /// Sets a layer's weight, clamped to 0..1 (ignored for the first layer).
  void SetLayerWeight(int layer, float weight);
  /// The state a layer plays. An empty record (IsName false, zeros) for an unknown layer or no controller.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  /// The state a layer fades into; an empty record when no transition is under way.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  /// Whether a layer is cross-fading into a next state (false for an unknown layer).
  bool IsInTransition(int layer) const;
  /// Jumps at once to a state by name on a layer (-1: the first layer that has it), at a normalized time
  /// (0 = its start), dropping any transition. The pose follows at the next evaluation. Unknown names are logged.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);

  // ---- playback ----
  /// Resumes playing after `StopPlayback`.
  void StartPlayback();
  /// Holds the current pose: evaluations keep writing it but time, transitions and root motion stand still.
  void StopPlayback();
  /// False between `StopPlayback` and `StartPlayback`.
  bool isPlaying() const { return _playing; }
  /// Update by hand: advances exactly `deltaTime` seconds (scaled by `speed`) and poses the bones, also while the
  /// component is disabled or the game is paused.
  void Advance(float deltaTime);

  // ---- skeleton and root motion ----
  /// The transform bound to a humanoid bone, or nullptr when the character has no child of that name.
  /// Transient: do not keep it past the current hook.
  Transform* GetBoneTransform(HumanBone bone) const;
  /// Finds the bones again and takes their present local pose as the rest pose (after rebuilding a hierarchy).
  void Rebind();
  /// World-space root motion of the last evaluation: the hips' displacement along the clips' root-motion axes,
  /// not applied to the object. The frame's automatic evaluation also counts the `Advance` calls made since the
  /// previous one, so motion advanced by hand during a pause is not lost to the late step.
  Vec3 deltaPosition() const { return _deltaPosition; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;

  /// One evaluation; `byHand` for `Advance`.
  void evaluate(float deltaTime, bool byHand);
  /// The player of `controller`, loaded again when the field changed; nullptr without a working controller.
  ControllerPlayer* player() const {
    if (!_loaded || _loadedPath != controller.path) load();
    return _player ? &*_player : nullptr;
  }
  void load() const;
  void bindIfNeeded() const;
  /// Index of a parameter of the given kinds, or -1 after logging (once per name) why not.
  int parameterFor(std::string_view name, std::initializer_list<ParameterType> kinds, const char* what) const;
  /// The same through a remembered index, which it keeps up to date.
  int parameterFor(AnimatorParameter& parameter, ParameterType kind, const char* what) const {
    const ControllerPlayer* p = player();
    const int i = parameter._index;
    if (p && parameter._controller == p->asset().serial() && p->asset().parameters()[i].type == kind) return i;
    return remember(parameter, kind, what);
  }
  /// Looks the name up (logging like the by-name calls) and remembers where it was found.
  int remember(AnimatorParameter& parameter, ParameterType kind, const char* what) const;
  /// True the first time a name of a kind ('p'arameter, 's'tate, 'c'ontroller) is warned about; the message is
  /// built only then, so a missing parameter set every frame costs no allocation.
  bool firstWarning(char kind, std::string_view name) const;
  void warn(const std::string& message) const;
  std::string describeSelf() const;

  bool _playing = true;
  Vec3 _deltaPosition{0};
  Vec3 _deltaByHand{0};  ///< root motion of `Advance` calls since the last automatic evaluation
  int _systemIndex = -1;

  mutable std::optional<ControllerPlayer> _player;
  mutable std::string _loadedPath;  ///< the `controller` path `_player` came from
  mutable bool _loaded = false;
  mutable bool _bound = false;
  mutable std::array<Ref<GameObject>, kHumanBoneCount> _bones;
  mutable std::array<int, kHumanBoneCount> _parentBone{};  ///< the bone a bone's transform hangs from, or -1
  mutable Pose _bind = Pose::Identity();
  mutable std::vector<std::pair<char, std::string>> _warned;
};

}  // namespace lb
