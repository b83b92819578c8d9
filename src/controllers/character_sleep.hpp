#pragma once
// Puts an enemy to sleep while the hero is far away: its motor (and so its registry entry), animator, capsule,
// controller and physics are switched off, and on again when the hero comes near. The gap between `On` and
// `Off` keeps a character near either distance from switching every frame.
//
// Each of the five companions is optional at run time (a missing one is skipped); without a motor the sleep does
// nothing, since whether the character sleeps is whether its motor runs.

#include "platform/core/component.hpp"

namespace lb {

class Animator;
class AIController;
class CapsuleCollider;
class CharacterMotor;
class Rigidbody;

class CharacterSleep : public Component {
  LB_COMPONENT(CharacterSleep)
 public:
  float On = 20.0f;   ///< a sleeping character wakes when the main player is nearer than this, units
  float Off = 60.0f;  ///< an awake character sleeps when the main player is farther than this, units

 protected:
  void Awake() override;
  void Update() override;

 private:
  void on();
  void off();
  void setAwake(bool awake);

  Ref<CharacterMotor> _motor;
  Ref<Rigidbody> _body;
  Ref<Animator> _animator;
  Ref<CapsuleCollider> _capsule;
  Ref<AIController> _ai;
  bool _isFirst = false;
};

}  // namespace lb
