#pragma once
// The hero's controls: every frame turns the keyboard (arrows, Space, the main-row 1), a gamepad and the
// on-screen stick's state into commands for the motor on the same object, keeps the registry's `MainPlayer`
// current and shows the action button exactly while an action zone is usable.
//
// Later inputs overwrite earlier ones within a frame: attack, climb up, climb down, left, right, jump. So with
// both horizontal inputs the hero runs right, with both vertical inputs it climbs down.

#include "platform/core/component.hpp"
#include "platform/math/math.hpp"

namespace lb {

class CharacterMotor;

class PlayerController : public Component {
  LB_COMPONENT(PlayerController)
 public:
  Ref<GameObject> ActionUI;  ///< the on-screen action button; none: nothing is shown or hidden

  // Written by the stick (`TouchMovement`), not by level data.
  bool HasMovement = false;  ///< the stick points somewhere this frame
  Vec2 Movement{0};          ///< the stick's direction, each component −1, 0 or +1

 protected:
  void Update() override;

 private:
  void applyKeys(CharacterMotor& motor);
};

/// Runs an action zone (an `OnAction`) with `character` as its target: its conditions are tested again with that
/// object, then its commands run. False when the zone cannot be executed (it has no "Execute" operation).
bool ExecuteAction(Component& action, GameObject& character);

}  // namespace lb
