/*
 * Keeps one pause window in static state and turns it into a time scale, measured in real time
 * because that clock runs on while the scale is 0.
 */
#include "characters/hit_pause_manager.hpp"

#include "platform/core/world.hpp"
#include "platform/math/math.hpp"

#include <algorithm>

namespace lb {

void HitPauseManager::Pause(float duration, float delay) {
  World* world = World::current();
  float now = world ? world->time().realtimeSinceStartup() : 0.0f;
  s_start = now + delay;
  s_duration = duration * s_strength;
}

void HitPauseManager::SetStrength(float strength) { s_strength = std::clamp(strength, 0.0f, 1.0f); }

void HitPauseManager::Update() {
  World* world = World::current();
  if (!world) return;
  float t = world->time().realtimeSinceStartup() - s_start;
  // The length test is needed because at t = 0 a zero-length window would otherwise count as
  // inside.
  bool paused = !(t < 0 || t > s_duration || s_duration <= kEpsilon);
  world->setTimeScale(paused ? 0.0f : 1.0f);
}

}  // namespace lb
