#include "scripting/enemy_commands.hpp"

#include "platform/core/component.hpp"
#include "platform/core/log.hpp"

#include <string>

namespace lb {

namespace {

// The enemy controller is reached by its registered name and operations until its header is part of the build.
void call(GameObject& enemy, const char* operation, const MessageArg& arg) {
  const ComponentType* type = ComponentRegistry::Find("AIController");
  const MethodInfo* method = type ? type->findMethod(operation) : nullptr;
  if (!method) {
    Log::Warning(std::string("no enemy controller on \"") + enemy.name() + "\" to " + operation);
    return;
  }
  if (Component* controller = enemy.GetComponentByName("AIController")) method->call(*controller, arg);
}

}  // namespace

void EnemyAttack(GameObject& enemy, GameObject& target) { call(enemy, "Attack", MessageArg(&target)); }
void EnemyCalmDown(GameObject& enemy) { call(enemy, "CalmDown", {}); }

}  // namespace lb
