/*
 * Forwards attack and calm-down orders to the controller found on the object, so callers need not
 * include the controller's header.
 */
#include "scripting/enemy_commands.hpp"

#include "controllers/ai_controller.hpp"
#include "platform/core/game_object.hpp"

namespace lb {

void EnemyAttack(GameObject& enemy, GameObject& target) {
  if (auto* ai = enemy.GetComponent<AIController>()) ai->Attack(&target);
}

void EnemyCalmDown(GameObject& enemy) {
  if (auto* ai = enemy.GetComponent<AIController>()) ai->CalmDown();
}

}  // namespace lb
