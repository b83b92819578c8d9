/*
 * Start places the object through Checkpoint, and Die begins a routine that waits and then loads
 * the scene again, where Start runs once more.
 */
#include "scripting/reset_on_death.hpp"

#include "platform/core/world.hpp"
#include "scripting/checkpoint.hpp"

namespace lb {

LB_REGISTER_COMPONENT(ResetOnDeath) {
  type.field("Delay", &ResetOnDeath::Delay);
  type.method<&ResetOnDeath::Die>("Die");
}

void ResetOnDeath::Start() { Checkpoint::Respawn(gameObject()); }

void ResetOnDeath::Die() { StartCoroutine(reload()); }

Routine ResetOnDeath::reload() {
  co_await WaitForSeconds{Delay};
  world().service<CheckpointMemory>().KeepForReload();
  world().LoadScene(world().sceneName());
}

}  // namespace lb
