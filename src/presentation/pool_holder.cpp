/*
 * Hands back the remembered holder, or makes an inactive, hidden one and stores it in `holder`.
 */
#include "presentation/pool_holder.hpp"

namespace lb {

GameObject& PoolHolder(World& world, Ref<GameObject>& holder, const char* name) {
  if (GameObject* h = holder.get()) return *h;
  GameObject* h = world.CreateObject(name);
  h->SetActive(false);
  world.HideFromScene(h);
  holder = h;
  return *h;
}

}  // namespace lb
