#include "presentation/effect_spawn.hpp"

#include "platform/core/world.hpp"
#include "presentation/effect_pool.hpp"

namespace lb {

GameObject* CloneEffect(World& world, const Ref<GameObject>& effectTemplate, Vec3 position) {
  GameObject* original = effectTemplate.get();
  if (!original) return nullptr;
  GameObject* clone = world.Clone(*original, position, original->transform().rotation());
  clone->SetActive(true);  // templates may be kept inactive
  return clone;
}

void SpawnEffect(World& world, const Ref<GameObject>& effectTemplate, Vec3 position) {
  world.service<EffectPool>().Spawn(effectTemplate, position, kEffectLifetime);
}

}  // namespace lb
