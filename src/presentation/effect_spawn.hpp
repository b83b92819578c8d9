#pragma once
// Cloning a short-lived effect (dust, sparks, a swing puff) from its template object.

#include "platform/core/handle.hpp"
#include "platform/math/math.hpp"

namespace lb {

class GameObject;
class World;

/// Seconds a spawned effect lives before it destroys itself.
inline constexpr float kEffectLifetime = 3;

/// A clone of `effectTemplate` at the scene root at `position`, with the template's rotation and scale, made
/// active. Null when the template is unset. Transient pointer.
GameObject* CloneEffect(World& world, const Ref<GameObject>& effectTemplate, Vec3 position);
/// `CloneEffect`, gone `kEffectLifetime` seconds of game time later; the copy comes from the template's pool
/// (EffectPool), so a steady stream of effects makes no objects.
void SpawnEffect(World& world, const Ref<GameObject>& effectTemplate, Vec3 position);

}  // namespace lb
