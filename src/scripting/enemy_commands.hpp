#pragma once
// The executor's way to the enemy controller: set an enemy on a target or calm it down.

namespace lb {

class GameObject;

/// Sets the enemy on `enemy`'s object on `target`; an object without an enemy controller is skipped.
void EnemyAttack(GameObject& enemy, GameObject& target);
/// Sends the enemy back to patrolling; an object without an enemy controller is skipped.
void EnemyCalmDown(GameObject& enemy);

}  // namespace lb
