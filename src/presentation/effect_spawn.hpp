#pragma once
// Spawning a short-lived effect (dust, sparks, a swing puff) from its template object, through the template's pool.

#include "platform/core/handle.hpp"
#include "platform/math/math.hpp"

namespace lb {

class GameObject;
class World;

/// Seconds a spawned effect lives before it goes.
inline constexpr float kEffectLifetime = 3;

/// How many effects one user can have alive at once when it spawns at most one every `gap` seconds.
constexpr int AliveAtOnce(float gap) { return static_cast<int>(kEffectLifetime / gap + 0.999f) + 1; }

/// A copy of `effectTemplate` at the scene root at `position`, with the template's rotation and scale, made
/// active, gone `kEffectLifetime` seconds of game time later. The copy comes from the template's pool
/// (EffectPool), so a steady stream of effects makes no objects. Nothing when the template is unset.
void SpawnEffect(World& world, const Ref<GameObject>& effectTemplate, Vec3 position);

}  // namespace lb
