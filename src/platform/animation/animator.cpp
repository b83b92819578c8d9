/*
 * Turns requests by name into indexed calls on a `ControllerPlayer` and writes the pose it
 * computes into the bone transforms. Calls that use parameters, layers or states first go through
 * `player()`, which loads the asset when needed; only after it has returned a player may `_player`
 * be dereferenced. While enabled, the animator is on the `AnimationSystem`'s list, whose frame
 * walk calls `evaluate`; `Advance` calls the same function by hand. The first evaluation or bone
 * lookup binds the skeleton and records its rest pose.
 */
#include "platform/animation/animator.hpp"

#include "platform/animation/animation_assets.hpp"
#include "platform/animation/animation_system.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

#include <algorithm>

namespace lb {

LB_REGISTER_COMPONENT(Animator) {
  type.single();
  type.field("controller", &Animator::controller, "controller");
  type.field("speed", &Animator::speed);
  type.state("_playing", &Animator::_playing);
  type.state("_deltaPosition", &Animator::_deltaPosition);
  type.method<&Animator::StartPlayback>("StartPlayback");
  type.method<&Animator::StopPlayback>("StopPlayback");
}

// Loads the controller now, so a bad path is logged at the start and not at the first use.
void Animator::Awake() { player(); }

void Animator::OnEnable() { world().service<AnimationSystem>().add(*this); }

void Animator::OnDisable() {
  if (auto* system = world().findService<AnimationSystem>()) system->remove(*this);
}

// ---- controller ------------------------------------------------------------------------------------------------

std::string Animator::describeSelf() const { return "Animator on '" + gameObject().name() + "'"; }

bool Animator::firstWarning(char kind, std::string_view name) const {
  // The kind is part of the key, so a state and a parameter with the same name each get their
  // warning. The list is kept when the controller changes.
  for (const auto& [k, n] : _warned)
    if (k == kind && n == name) return false;
  _warned.emplace_back(kind, name);
  return true;
}

void Animator::warn(const std::string& message) const { Log::Warning(describeSelf() + ": " + message); }

void Animator::load() const {
  // Path and flag are recorded before the attempt, so a failed load is not tried, or logged, again
  // until `controller` changes.
  _loaded = true;
  _loadedPath = controller.path;
  _player.reset();
  if (controller.empty()) return;
  std::string error;
  if (auto asset = AnimationAssets::LoadController(controller.path, error)) _player.emplace(std::move(asset));
  else Log::Error(describeSelf() + ": " + error);
}

void Animator::SetController(std::shared_ptr<const ControllerAsset> asset) {
  _loaded = true;
  // Recording the field's present path makes `player()` see no change and keep the given asset.
  // Assigning another path to `controller` later replaces it.
  _loadedPath = controller.path;
  _player.reset();
  if (asset) _player.emplace(std::move(asset));
}

const ControllerAsset* Animator::controllerAsset() const {
  ControllerPlayer* p = player();
  return p ? &p->asset() : nullptr;
}

// ---- parameters ------------------------------------------------------------------------------------------------

int Animator::parameterFor(std::string_view name, std::initializer_list<ParameterType> kinds,
                           const char* what) const {
  ControllerPlayer* p = player();
  if (!p) {
    if (firstWarning('c', "")) warn("no controller to take parameter \"" + std::string(name) + "\"");
    return -1;
  }
  int i = p->asset().parameterIndex(name);
  if (i < 0) {
    if (firstWarning('p', name)) warn("no parameter \"" + std::string(name) + "\" in " + p->asset().source());
    return -1;
  }
  if (std::find(kinds.begin(), kinds.end(), p->asset().parameters()[i].type) == kinds.end()) {
    if (firstWarning('p', name)) warn("parameter \"" + std::string(name) + "\" in " + p->asset().source() + " is not " + what);
    return -1;
  }
  // An index of 0 or more also proves that `_player` is set, which the setters and getters below
  // rely on.
  return i;
}

int Animator::remember(AnimatorParameter& parameter, ParameterType kind, const char* what) const {
  const int found = parameterFor(parameter._name, {kind}, what);
  // On failure the old pair stays, so the next call searches again; `firstWarning` keeps the log
  // quiet meanwhile.
  if (found >= 0) {
    parameter._controller = _player->asset().serial();
    parameter._index = found;
  }
  return found;
}

void Animator::SetBool(std::string_view name, bool value) {
  int i = parameterFor(name, {ParameterType::Bool}, "a bool");
  if (i >= 0) _player->setBool(i, value);
}

void Animator::SetFloat(std::string_view name, float value) {
  int i = parameterFor(name, {ParameterType::Float}, "a float");
  if (i >= 0) _player->setFloat(i, value);
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  int i = parameterFor(name, {ParameterType::Float}, "a float");
  if (i >= 0) _player->setFloatDamped(i, value, dampTime, deltaTime);
}

void Animator::SetInteger(std::string_view name, int value) {
  int i = parameterFor(name, {ParameterType::Int}, "an int");
  if (i >= 0) _player->setInteger(i, value);
}

void Animator::SetTrigger(std::string_view name) {
  int i = parameterFor(name, {ParameterType::Trigger}, "a trigger");
  // The player holds triggers as bools, which is why `GetBool` accepts both kinds.
  if (i >= 0) _player->setBool(i, true);
}

void Animator::ResetTrigger(std::string_view name) {
  int i = parameterFor(name, {ParameterType::Trigger}, "a trigger");
  if (i >= 0) _player->setBool(i, false);
}

bool Animator::GetBool(std::string_view name) const {
  int i = parameterFor(name, {ParameterType::Bool, ParameterType::Trigger}, "a bool");
  return i >= 0 && _player->getBool(i);
}

float Animator::GetFloat(std::string_view name) const {
  int i = parameterFor(name, {ParameterType::Float}, "a float");
  return i >= 0 ? _player->getFloat(i) : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
  int i = parameterFor(name, {ParameterType::Int}, "an int");
  return i >= 0 ? _player->getInteger(i) : 0;
}

bool Animator::HasParameter(std::string_view name) const {
  ControllerPlayer* p = player();
  return p && p->asset().parameterIndex(name) >= 0;
}

// ---- layers and states -----------------------------------------------------------------------------------------

int Animator::layerCount() const {
  ControllerPlayer* p = player();
  return p ? p->layerCount() : 0;
}

int Animator::GetLayerIndex(std::string_view name) const {
  ControllerPlayer* p = player();
  return p ? p->asset().layerIndex(name) : -1;
}

float Animator::GetLayerWeight(int layer) const {
  // `layerCount()` must come before `_player` is used: it loads the controller, and without one it
  // returns 0, so no layer passes the test.
  return layer >= 0 && layer < layerCount() ? _player->layerWeight(layer) : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer >= 0 && layer < layerCount()) _player->setLayerWeight(layer, weight);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return _player->currentState(layer, speed);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return _player->nextState(layer, speed);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && _player->inTransition(layer);
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  ControllerPlayer* p = player();
  if (!p) {
    if (firstWarning('c', "")) warn("no controller to play state \"" + std::string(stateName) + "\"");
    return;
  }
  // With three layers, -1 searches 0 to 2 and 1 searches only layer 1. Layer 5 skips the loop and
  // ends in the warning.
  int first = layer < 0 ? 0 : layer;
  int last = layer < 0 ? p->layerCount() - 1 : layer;
  for (int l = first; l <= last && l < p->layerCount(); ++l) {
    int s = p->asset().stateIndex(l, stateName);
    if (s < 0) continue;
    p->play(l, s, normalizedTime);
    return;
  }
  if (!firstWarning('s', stateName)) return;
  std::string where = layer < 0 ? "any layer" : "layer " + std::to_string(layer);
  warn("no state \"" + std::string(stateName) + "\" on " + where + " of " + p->asset().source());
}

// ---- playback and evaluation -----------------------------------------------------------------------------------

void Animator::StartPlayback() { _playing = true; }

void Animator::StopPlayback() { _playing = false; }

// Negative and NaN steps become 0, which still poses the bones.
void Animator::Advance(float deltaTime) { evaluate(deltaTime > 0 ? deltaTime : 0.0f, true); }

void Animator::evaluate(float deltaTime, bool byHand) {
  ControllerPlayer* p = player();
  if (!p) return;
  bindIfNeeded();
  // A crowd's bones have left the cache since the last frame: ask for them now, so that they arrive while the
  // pose is worked out instead of one by one as they are written.
  std::array<Transform*, kHumanBoneCount> at{};
  for (int b = 0; b < kHumanBoneCount; ++b) {
    GameObject* bone = _bones[b].get();
    if (!bone) continue;
    // Entries stay null for bones that were not found or no longer exist, and the write loop skips
    // them.
    at[b] = &bone->transform();
    const char* bytes = reinterpret_cast<const char*>(at[b]);
    for (size_t line = 0; line < sizeof(Transform); line += 64) __builtin_prefetch(bytes + line, 1);
  }
  // Stays zero while playback is stopped, so a held pose reports no motion.
  Vec3 local(0);
  if (_playing) {
    p->advance(deltaTime, speed);
    local = p->rootDelta();
  }
  Pose pose;  // on the stack, which is in the cache, unlike a member of each of a crowd's animators
  // `_bind` supplies the local pose of bones that no clip keys.
  p->evaluate(_bind, pose);

  // Unchanged values (most bone positions) are left alone. A change is passed on from the topmost changed bone
  // only, since that reaches every bone below it: the skeleton is walked once, not once per bone (parents come
  // before their children in bone order).
  std::array<bool, kHumanBoneCount> moved{};  // changed, or below a changed bone
  for (int b = 0; b < kHumanBoneCount; ++b) {
    if (!at[b]) continue;
    Transform& t = *at[b];
    bool changed = false;
    if (t.localRotation() != pose.rotation[b]) {
      t.setLocalRotationSilently(pose.rotation[b]);
      changed = true;
    }
    if (t.localPosition() != pose.position[b]) {
      t.setLocalPositionSilently(pose.position[b]);
      changed = true;
    }
    const int up = _parentBone[b];
    // If the hips and the spine hanging from them both change, the hips announce and the spine
    // stays silent; if only the spine changes, it announces itself. The parent is compared again
    // here because a bone may have been moved elsewhere in the hierarchy since binding, and then
    // the announcement above would not reach it.
    const bool below = up >= 0 && moved[up] && t.parent() == at[up];
    if (changed && !below) t.announceChange();
    // Passed on even when this bone itself is unchanged, so that its children know they are
    // already covered.
    moved[b] = changed || below;
  }
  Transform* hips = at[boneIndex(HumanBone::Hips)];
  // Root motion is measured in the hips' parent space; report it in world space.
  Transform* space = hips && hips->parent() ? hips->parent() : &transform();
  Vec3 delta = local == Vec3(0) ? Vec3(0) : space->TransformVector(local);
  // Two `Advance` calls moving 0.1 each report 0.1 apiece and add up to 0.2 by hand. If the next
  // automatic evaluation moves 0.3, it reports 0.5 and empties the sum, so nothing is counted
  // twice.
  if (byHand) {
    _deltaPosition = delta;
    _deltaByHand += delta;
  } else {
    _deltaPosition = delta + _deltaByHand;
    _deltaByHand = Vec3(0);
  }
}

// ---- skeleton --------------------------------------------------------------------------------------------------

void Animator::bindIfNeeded() const {
  if (_bound) return;
  // Set even if bones are missing, so the search through the hierarchy is not repeated every
  // frame; only `Rebind` looks again.
  _bound = true;
  for (int b = 0; b < kHumanBoneCount; ++b) {
    Transform* t = transform().FindDeep(HumanBoneName(static_cast<HumanBone>(b)));
    _bones[b] = t ? &t->gameObject() : nullptr;
    _bind.rotation[b] = t ? t->localRotation() : kIdentity;
    _bind.position[b] = t ? t->localPosition() : Vec3(0);
    _parentBone[b] = -1;
    // Searching only lower indices is enough because parents precede children in bone order. A
    // bone hanging from a transform that is not a bone keeps -1 and announces its own changes.
    for (int up = 0; t && t->parent() && up < b; ++up)
      if (_bones[up].get() == &t->parent()->gameObject()) _parentBone[b] = up;
  }
}

void Animator::Rebind() {
  _bound = false;
  bindIfNeeded();
}

Transform* Animator::GetBoneTransform(HumanBone bone) const {
  bindIfNeeded();
  // Read through the reference on each call, so a bone object destroyed since binding gives
  // nullptr.
  GameObject* o = _bones[boneIndex(bone)].get();
  return o ? &o->transform() : nullptr;
}

}  // namespace lb
