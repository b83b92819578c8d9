/*
 * Runs a state machine per layer and turns the result into root motion and a pose. Setters change
 * `_values`, and `advance` reads them: for each layer it may start a transition, then moves the
 * state times on and collects hips motion. `evaluate` changes nothing in the player; it mixes
 * clips at the times the last `advance` or `play` left in `_layers`. State times are normalized
 * and unwrapped, while fades are counted in seconds. Parameters therefore have to be set before
 * `advance` to count in that step.
 */
#include "platform/animation/controller_player.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace lb {

namespace {

// Exit time `e` is "reached" from then on; on a looping state an exit time below 1 is reached again in every loop.
bool reachedExit(double time, float e, bool looping) {
  // Taking the floor also works for negative times, as reached by playing backwards: -0.2 lies at
  // 0.8 of its loop.
  if (looping && e < 1) return time - std::floor(time) >= e;
  return time >= e;
}

// The first moment after `from` at which the exit time becomes reached, or infinity.
double exitCrossing(double from, float e, bool looping) {
  if (looping && e < 1) {
    // From 2.3, an exit time of 0.5 is next crossed at 2.5, but 0.2 only at 3.2, because 2.2 has
    // already passed.
    double c = std::floor(from) + e;
    return c > from ? c : c + 1;
  }
  // An exit time already reached gives infinity, so the caller's range check drops it.
  return from < e ? e : INFINITY;
}

}  // namespace

// `_values` and `_layers` are filled in the asset's order, so an index from the asset addresses
// them directly. Neither is resized afterwards.
ControllerPlayer::ControllerPlayer(std::shared_ptr<const ControllerAsset> asset) : _asset(std::move(asset)) {
  assert(_asset);
  for (const ParameterDef& p : _asset->parameters()) {
    Value v;
    v.number = p.defaultFloat;
    v.integer = p.defaultInt;
    v.flag = p.defaultBool;
    _values.push_back(v);
  }
  for (const LayerDef& def : _asset->layers()) {
    Layer l;
    l.current = def.entry;
    l.weight = def.weight;
    _layers.push_back(l);
  }
}

void ControllerPlayer::setFloat(int index, float value) {
  if (!std::isfinite(value)) return;  // one bad value would stall every state timed by it for good
  _values[index].number = value;
  // A hard set drops the speed left by earlier damping; otherwise the next damped set would start
  // with a stale push.
  _values[index].velocity = 0;
}

void ControllerPlayer::setFloatDamped(int index, float target, float dampTime, float dt) {
  Value& v = _values[index];
  if (dampTime <= 0) {
    setFloat(index, target);
    return;
  }
  if (!std::isfinite(target) || !std::isfinite(dt)) return;
  // `v.velocity` is carried from call to call, which is what makes the easing smooth over several
  // frames.
  v.number = SmoothDamp(v.number, target, v.velocity, dampTime, kInfinity, dt);
}

void ControllerPlayer::setLayerWeight(int layer, float weight) {
  if (layer > 0) _layers[layer].weight = Clamp01(weight);
}

// ---- speeds and lengths ----------------------------------------------------------------------------------------

float ControllerPlayer::effectiveSpeed(const StateDef& s, float animatorSpeed) const {
  // The factors multiply, so a parameter at 0 stops the state and a negative product plays it
  // backwards.
  float speed = s.speed;
  if (s.speedParameter >= 0) speed *= _values[s.speedParameter].number;
  if (s.scaledByAnimatorSpeed) speed *= animatorSpeed;
  return speed;
}

// Finds the two motions whose thresholds enclose the parameter. Needs thresholds in ascending
// order. With thresholds 0, 2, 6 and a value of 3 it returns index 1 and a second weight of 0.25;
// the first motion gets the remaining 0.75.
int ControllerPlayer::motionWeights(const StateDef& s, float& secondWeight) const {
  secondWeight = 0;
  int n = static_cast<int>(s.motions.size());
  if (n <= 1 || s.blendParameter < 0) return 0;
  float p = _values[s.blendParameter].number;
  if (!(p > s.motions.front().threshold)) return 0;  // also catches NaN
  // Clamping at the top also guarantees that the search below stops before `i + 1` leaves the
  // list.
  if (p >= s.motions.back().threshold) return n - 1;
  int i = 0;
  while (p >= s.motions[i + 1].threshold) ++i;
  secondWeight = (p - s.motions[i].threshold) / (s.motions[i + 1].threshold - s.motions[i].threshold);
  return i;
}

float ControllerPlayer::stateLength(const StateDef& s) const {
  if (s.motions.empty()) return 1;
  float second;
  int first = motionWeights(s, second);
  float length = s.motions[first].clip->length() * (1 - second);
  if (second > 0) length += s.motions[first + 1].clip->length() * second;
  return length;
}

AnimatorStateInfo ControllerPlayer::info(int layer, int state, double time, float animatorSpeed) const {
  const StateDef& s = _asset->layers()[layer].states[state];
  AnimatorStateInfo info;
  info.state = &s;
  info.normalizedTime = static_cast<float>(time);
  info.speed = effectiveSpeed(s, animatorSpeed);
  // The length is divided by the absolute speed, so it stays positive when the state plays
  // backwards.
  info.length = info.speed != 0 ? stateLength(s) / std::fabs(info.speed) : kInfinity;
  return info;
}

AnimatorStateInfo ControllerPlayer::currentState(int layer, float animatorSpeed) const {
  const Layer& l = _layers[layer];
  return info(layer, l.current, l.currentTime, animatorSpeed);
}

AnimatorStateInfo ControllerPlayer::nextState(int layer, float animatorSpeed) const {
  const Layer& l = _layers[layer];
  if (l.next < 0) return {};
  return info(layer, l.next, l.nextTime, animatorSpeed);
}

void ControllerPlayer::play(int layer, int state, float normalizedTime) {
  Layer& l = _layers[layer];
  l.current = state;
  l.currentTime = std::isfinite(normalizedTime) ? normalizedTime : 0;
  // Clearing `next` is enough to drop a fade: `elapsed` and `duration` are only read while `next`
  // is set, and `startTransition` writes them anew.
  l.next = -1;
}

// ---- transitions -----------------------------------------------------------------------------------------------

bool ControllerPlayer::conditionsHold(const TransitionDef& t) const {
  // All conditions must hold, so an empty list holds at once.
  for (const TransitionCondition& c : t.conditions) {
    const Value& v = _values[c.parameter];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If: ok = v.flag; break;
      case ConditionMode::IfNot: ok = !v.flag; break;
      case ConditionMode::Greater:
        ok = _asset->parameters()[c.parameter].type == ParameterType::Int ? v.integer > c.threshold
                                                                           : v.number > c.threshold;
        break;
      case ConditionMode::Less:
        ok = _asset->parameters()[c.parameter].type == ParameterType::Int ? v.integer < c.threshold
                                                                           : v.number < c.threshold;
        break;
      // The threshold is cut to a whole number first, so 2.7 compares as 2.
      case ConditionMode::Equals: ok = v.integer == static_cast<int>(c.threshold); break;
      case ConditionMode::NotEqual: ok = v.integer != static_cast<int>(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Resets only triggers named by the transition being taken; triggers that other transitions wait
// for stay set.
void ControllerPlayer::consumeTriggers(const TransitionDef& t) {
  for (const TransitionCondition& c : t.conditions)
    if (_asset->parameters()[c.parameter].type == ParameterType::Trigger) _values[c.parameter].flag = false;
}

// List order is priority: any-state transitions come first and ignore exit times, then those of
// the current state. An any-state transition to the state already playing needs `toSelf`, or it
// would restart that state for as long as its conditions held.
const TransitionDef* ControllerPlayer::findTransition(const LayerDef& def, const Layer& layer) const {
  for (const TransitionDef& t : def.anyState)
    if ((t.target != layer.current || t.toSelf) && conditionsHold(t)) return &t;
  const StateDef& state = def.states[layer.current];
  for (const TransitionDef& t : state.transitions)
    if ((!t.hasExitTime || reachedExit(layer.currentTime, t.exitTime, state.looping)) && conditionsHold(t))
      return &t;
  return nullptr;
}

void ControllerPlayer::startTransition(Layer& layer, const TransitionDef& t) {
  consumeTriggers(t);
  // A transition without duration switches at once. This also keeps zero out of the division in
  // `fade()`.
  if (t.duration <= 0) {
    layer.current = t.target;
    layer.currentTime = t.offset;
    layer.next = -1;
    return;
  }
  layer.next = t.target;
  layer.nextTime = t.offset;
  layer.elapsed = 0;
  layer.duration = t.duration;
}

// ---- advancing -------------------------------------------------------------------------------------------------

double ControllerPlayer::advanceState(int layerIndex, int state, double& time, float dt, float animatorSpeed,
                                      float weight, Vec3& root) const {
  const StateDef& s = _asset->layers()[layerIndex].states[state];
  // Seconds become a share of the state's length: 0.1 s at speed 2 in a 0.5 s state is a step of
  // 0.4.
  double step = static_cast<double>(dt) * effectiveSpeed(s, animatorSpeed) / stateLength(s);
  // A zero length would give infinity or NaN, which would stay in the state's time for good.
  if (!std::isfinite(step)) step = 0;
  double from = time;
  time += step;
  if (weight > 0 && !s.motions.empty()) {
    float second;
    int first = motionWeights(s, second);
    // Both clips are measured over the same normalized range, so clips of different lengths stay
    // in phase.
    root += s.motions[first].clip->rootDisplacement(from, time) * (weight * (1 - second));
    if (second > 0) root += s.motions[first + 1].clip->rootDisplacement(from, time) * (weight * second);
  }
  return step;
}

void ControllerPlayer::advanceLayer(int li, float dt, float animatorSpeed, Vec3& root) {
  const LayerDef& def = _asset->layers()[li];
  Layer& l = _layers[li];
  // At a negative playback speed the states run backwards, but a fade holds still instead of
  // undoing itself.
  float transitionSpeed = std::max(animatorSpeed, 0.0f);
  auto finishIfDone = [&] {
    if (l.next >= 0 && l.elapsed >= l.duration) {
      l.current = l.next;
      // The new state keeps the time it gained during the fade, so its motion goes on without a
      // jump.
      l.currentTime = l.nextTime;
      l.next = -1;
    }
  };

  // No transition is looked for while another runs, so a fade cannot be interrupted from here.
  // After an immediate switch `next` is still -1 and the new state plays the whole step below.
  if (l.next < 0)
    if (const TransitionDef* t = findTransition(def, l)) startTransition(l, *t);

  if (l.next >= 0) {
    // The weight is taken before `elapsed` moves, so root motion uses the fade as it stood at the
    // start of the step.
    float w = l.fade();
    advanceState(li, l.current, l.currentTime, dt, animatorSpeed, 1 - w, root);
    advanceState(li, l.next, l.nextTime, dt, animatorSpeed, w, root);
    l.elapsed += dt * transitionSpeed;
    finishIfDone();
    return;
  }

  double from = l.currentTime;
  double step = advanceState(li, l.current, l.currentTime, dt, animatorSpeed, 1, root);
  // Standing still or playing backwards crosses no exit time.
  if (!(step > 0)) return;
  // An exit time crossed inside this step starts its transition where it was crossed; the rest of the step
  // already belongs to the transition, so results do not depend on how time is cut into frames.
  const StateDef& state = def.states[l.current];
  for (const TransitionDef& t : state.transitions) {
    // Transitions without an exit time are left to `findTransition` at the start of a step.
    if (!t.hasExitTime || !conditionsHold(t)) continue;
    double at = exitCrossing(from, t.exitTime, state.looping);
    if (at > l.currentTime) continue;
    // Turns the normalized overshoot back into seconds: going from 0.9 to 1.1 in 0.1 s with an
    // exit at 1 leaves 0.05 s.
    float rest = static_cast<float>((l.currentTime - at) / step * dt);
    startTransition(l, t);
    if (l.next >= 0) {
      l.elapsed = rest * transitionSpeed;
      advanceState(li, l.next, l.nextTime, rest, animatorSpeed, l.fade(), root);
      finishIfDone();
    } else {
      advanceState(li, l.current, l.currentTime, rest, animatorSpeed, 1, root);
    }
    return;
  }
}

void ControllerPlayer::advance(float dt, float animatorSpeed) {
  assert(dt >= 0);
  // A NaN would otherwise pass through `std::max` into a fade's `elapsed` and stay there.
  if (!std::isfinite(animatorSpeed)) animatorSpeed = 0;
  _rootDelta = Vec3(0);
  const auto& defs = _asset->layers();
  for (int li = 0; li < layerCount(); ++li) {
    Vec3 layerRoot(0);
    advanceLayer(li, dt, animatorSpeed, layerRoot);
    // The first layer sets the motion outright; later ones blend over it in order, as in
    // `evaluate`.
    if (li == 0) {
      _rootDelta = layerRoot;
      continue;
    }
    const Layer& l = _layers[li];
    // A layer that does not pose the hips has no say in where they move.
    if (!defs[li].mask[boneIndex(HumanBone::Hips)] || l.weight <= 0) continue;
    // Empty states and the untouched share of a fade leave the motion from below.
    float posed = 0;
    auto share = [&](int s, float w) { return defs[li].states[s].motions.empty() ? 0.0f : w; };
    if (l.next >= 0) {
      float w = l.fade();
      posed = share(l.current, 1 - w) + share(l.next, w);
    } else {
      posed = share(l.current, 1);
    }
    // Replaces the posed share of the motion below, scaled by the layer weight. With 1 below, 0.4
    // from the layer, half of it posed and full weight, the result is 1 + (0.4 - 0.5) = 0.9.
    _rootDelta += (layerRoot - _rootDelta * posed) * l.weight;
  }
}

// ---- pose ------------------------------------------------------------------------------------------------------

void ControllerPlayer::accumulateState(const StateDef& s, double time, float weight, const Pose& fallback,
                                       Pose& sum) const {
  if (weight <= 0 || s.motions.empty()) return;
  float second;
  int first = motionWeights(s, second);
  const Clip& a = *s.motions[first].clip;
  // Each clip turns the shared normalized time into its own seconds.
  a.accumulate(a.secondsAt(time), weight * (1 - second), fallback, sum);
  if (second > 0) {
    const Clip& b = *s.motions[first + 1].clip;
    b.accumulate(b.secondsAt(time), weight * second, fallback, sum);
  }
}

void ControllerPlayer::evaluate(const Pose& bind, Pose& out) const {
  out = bind;
  const auto& defs = _asset->layers();
  for (int li = 0; li < layerCount(); ++li) {
    const LayerDef& def = defs[li];
    const Layer& l = _layers[li];
    if (l.weight <= 0) continue;
    const float w = l.next >= 0 ? l.fade() : 0;
    const StateDef& current = def.states[l.current];
    const StateDef* next = l.next >= 0 ? &def.states[l.next] : nullptr;
    float posed = current.motions.empty() ? 0 : 1 - w;
    if (next && !next->motions.empty()) posed += w;
    if (posed <= 0) continue;  // empty states: the pose from below stands
    Pose sum;
    // The sums start at zero, not identity, because weighted rotations are added into them.
    sum.rotation.fill(Quat(0, 0, 0, 0));
    sum.position.fill(Vec3(0));
    // For upper layers this refers to `out` itself, so both states must be accumulated before the
    // loop below starts overwriting bones.
    const Pose& fallback = li == 0 ? bind : out;
    accumulateState(current, l.currentTime, 1 - w, fallback, sum);
    if (next) accumulateState(*next, l.nextTime, w, fallback, sum);
    // While an empty state fades to a posed one at 0.3, the remaining 0.7 comes from the fallback
    // pose.
    float rest = 1 - posed;
    for (int b = 0; b < kHumanBoneCount; ++b) {
      if (!def.mask[b]) continue;
      Quat q = sum.rotation[b] + fallback.rotation[b] * rest;
      float len = glm::length(q);
      // A weighted sum of rotations is not of unit length, and opposed ones can cancel out; near
      // zero there is no direction to normalize, so the fallback is used.
      q = len > 1e-6f ? q / len : fallback.rotation[b];
      Vec3 p = sum.position[b] + fallback.position[b] * rest;
      if (li == 0 || l.weight >= 1) {
        out.rotation[b] = q;
        out.position[b] = p;
      } else {
        out.rotation[b] = Lerp(out.rotation[b], q, l.weight);
        out.position[b] = Lerp(out.position[b], p, l.weight);
      }
    }
  }
}

}  // namespace lb
