/*
 * Compares the distance to the main player with `On` and `Off` every frame and switches the
 * sibling components together. The motor's enabled flag doubles as the sleep state: `setAwake`
 * writes it and `Update` reads it back, so there is no separate flag to keep in step. `Awake` only
 * caches the references; the starting state is chosen in the first `Update`.
 */
#include "controllers/character_sleep.hpp"

#include "characters/character.hpp"
#include "controllers/ai_controller.hpp"
#include "motor/character_motor.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"

namespace lb {

LB_REGISTER_COMPONENT(CharacterSleep) {
  type.needs({"CharacterMotor", "Rigidbody", "Animator", "CapsuleCollider", "AIController"});
  type.field("On", &CharacterSleep::On);
  type.field("Off", &CharacterSleep::Off);
  type.state("_motor", &CharacterSleep::_motor);
  type.state("_body", &CharacterSleep::_body);
  type.state("_animator", &CharacterSleep::_animator);
  type.state("_capsule", &CharacterSleep::_capsule);
  type.state("_ai", &CharacterSleep::_ai);
  type.state("_isFirst", &CharacterSleep::_isFirst);
}

void CharacterSleep::Awake() {
  _motor = GetComponent<CharacterMotor>();
  _body = GetComponent<Rigidbody>();
  _animator = GetComponent<Animator>();
  _capsule = GetComponent<CapsuleCollider>();
  _ai = GetComponent<AIController>();
  _isFirst = true;
}

void CharacterSleep::on() { setAwake(true); }

void CharacterSleep::off() { setAwake(false); }

// The kinematic flag is the inverse of the others: with the capsule off, a body still moved by
// gravity would fall through the ground.
void CharacterSleep::setAwake(bool awake) {
  if (CharacterMotor* motor = _motor.get()) motor->setEnabled(awake);
  if (Animator* animator = _animator.get()) animator->setEnabled(awake);
  if (CapsuleCollider* capsule = _capsule.get()) capsule->setEnabled(awake);
  if (AIController* ai = _ai.get()) ai->setEnabled(awake);
  if (Rigidbody* body = _body.get()) {
    body->isKinematic = !awake;
    body->detectCollisions = awake;
  }
}

void CharacterSleep::Update() {
  CharacterMotor* motor = _motor.get();
  if (!motor) return;
  GameObject* player = Characters::MainPlayer.Object.get();
  const float distance = player ? Length(player->transform().position() - transform().position()) : 0.0f;

  // The first decision uses `On`: a character placed between `On` and `Off` from the player starts asleep.
  if (_isFirst) {
    _isFirst = false;
    // Without a player the first frame decides nothing, and the `On` test is not repeated later.
    if (!player) return;
    // With 20 and 60, a character starting at 40 sleeps here and stays asleep below, since 40 is
    // not under 20; one already awake at 40 stays awake.
    if (distance > On) off();
  }

  if (motor->enabled() && gameObject().activeInHierarchy()) {
    // A missing player counts as too far away.
    if (!player || distance > Off) off();
  } else if (player && distance < On) {
    on();
  }
}

}  // namespace lb
