#pragma once
// The hero's controls: every frame turns the keyboard (arrows, Space, the main-row 1 unless the player rebound
// them), a gamepad and the on-screen stick's state into commands for the motor on the same object, keeps the
// registry's `MainPlayer` current and shows the action button exactly while an action zone is usable.
//
// Later inputs overwrite earlier ones within a frame: attack, climb up, climb down, left, right, jump. So with
// both horizontal inputs the hero runs right, with both vertical inputs it climbs down.
//
// Two assists of the player's settings live here, both off unless chosen: the jump buffer (a jump pressed in the
// air up to 0.1 s before landing jumps on landing) and the edge grace (for 0.1 s after walking off an edge a jump
// still counts as the jump from the ground: the air jump stays for later). They only add jump requests and give the
// air jump back; the motor's own rules decide the rest.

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

  /// Game seconds of the jump buffer and the edge grace.
  static constexpr float kBufferSeconds = 0.1f;
  static constexpr float kGraceSeconds = 0.1f;

 protected:
  void Update() override;

 private:
  void applyKeys(CharacterMotor& motor);
  void applyJump(CharacterMotor& motor, bool pressed);

  float _bufferTimer = 0;   ///< a buffered jump waits for the ground while above 0
  float _graceTimer = 0;    ///< a jump still counts as from the ground while above 0
  float _sinceJump = 1;     ///< game seconds since the last jump request
  bool _jumpSent = false;   ///< a jump was requested in this frame
  int _graceFrames = 0;     ///< frames left to give back the air jump a grace jump spent
};

/// Runs an action zone (an `OnAction`) with `character` as its target: its conditions are tested again with that
/// object, then its commands run. False when the zone cannot be executed (it has no "Execute" operation).
bool ExecuteAction(Component& action, GameObject& character);

}  // namespace lb
