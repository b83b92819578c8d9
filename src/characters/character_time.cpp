#include "characters/character_time.hpp"

#include "characters/companions.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/rigidbody.hpp"

namespace lb {

LB_REGISTER_COMPONENT(CharacterTime) {
  type.needs({"CharacterMotor", "Rigidbody", "Animator"});
  type.state("_lastTime", &CharacterTime::_lastTime);
  type.state("_dt", &CharacterTime::_dt);
  type.state("_animator", &CharacterTime::_animator);
  type.state("_body", &CharacterTime::_body);
  type.state("_motor", &CharacterTime::_motor);
}

void CharacterTime::Awake() {
  _animator = GetComponent<Animator>();
  _body = GetComponent<Rigidbody>();
  _motor = GetComponent<CharacterAgent>();
  // The first frame's interval is measured from the moment the component came to life.
  _lastTime = time().realtimeSinceStartup();
  if (!_animator || !_body || !_motor) {
    std::vector<std::string> errors;
    CharacterCompanions::Check(gameObject(), errors, kTypeName);
    for (const std::string& e : errors) Log::Error(e + "; it will not run");
  }
}

void CharacterTime::Update() {
  float now = time().realtimeSinceStartup();
  float previous = _lastTime;
  _lastTime = now;
  float scale = time().timeScale;
  if (scale >= 1) {
    _dt = time().deltaTime();
    return;
  }
  _dt = (now - previous) * (1 - scale);
  CharacterAgent* motor = _motor.get();
  Animator* animator = _animator.get();
  Rigidbody* body = _body.get();
  if (!motor || !animator || !body) return;
  motor->PerformPixedUpdate(_dt);
  animator->Advance(_dt);
  // The physics engine integrates only the scaled share of time; this one moves the body by the rest.
  transform().setPosition(transform().position() + body->velocity() * _dt);
}

}  // namespace lb
