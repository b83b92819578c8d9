#pragma once
// Keeps one character at real speed while the global time scale is below 1 (hit pauses included) by running
// the share of time the scaled clock leaves out: the motor's fixed step, the animator and the body's motion.

#include "characters/character_agent.hpp"
#include "platform/core/component.hpp"

namespace lb {

class Animator;
class Rigidbody;

class CharacterTime : public Component {
  LB_COMPONENT(CharacterTime)
 public:
  /// This frame's delta time for the character, in seconds: the frame delta at time scale 1 or more, the missing
  /// real share (real delta × (1 − time scale)) below it.
  float DeltaTime() const { return _dt; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  float _lastTime = 0;
  float _dt = 0;
  Ref<Animator> _animator;
  Ref<Rigidbody> _body;
  Ref<CharacterAgent> _motor;
};

}  // namespace lb
