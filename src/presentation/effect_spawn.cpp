/*
 * Forwards one-shot effects to the world's pool, which takes them back itself.
 */
#include "presentation/effect_spawn.hpp"

#include "platform/core/world.hpp"
#include "presentation/effect_pool.hpp"

namespace lb {

void SpawnEffect(World& world, const Ref<GameObject>& effectTemplate, Vec3 position) {
  // `AliveAtOnce` divides this same lifetime, so a longer one here would outrun the warmed copies.
  world.service<EffectPool>().Spawn(effectTemplate, position, kEffectLifetime);
}

}  // namespace lb
