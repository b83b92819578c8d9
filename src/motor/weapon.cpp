#include "motor/weapon.hpp"

#include "motor/character_motor.hpp"

namespace lb {

LB_DESCRIBE_RECORD(Attack, r) {
  r.field("AnimationState", &Attack::AnimationState);
  r.field("AlternateAnimationState", &Attack::AlternateAnimationState);
  r.field("Start", &Attack::Start);
  r.field("HitDelay", &Attack::HitDelay);
  r.field("Duration", &Attack::Duration);
  r.field("Damage", &Attack::Damage);
  r.field("IgnoreBehind", &Attack::IgnoreBehind);
  r.field("Dash", &Attack::Dash);
  r.field("IsStrongDash", &Attack::IsStrongDash);
  r.field("HitPause", &Attack::HitPause);
  r.field("HitPauseDelay", &Attack::HitPauseDelay);
  r.field("TrailMaterialOverride", &Attack::TrailMaterialOverride);
}

LB_REGISTER_COMPONENT(Weapon) {
  type.field("Combo", &Weapon::Combo);
  type.field("Attack", &Weapon::Attack);
  type.state("_wasAttackInitiated", &Weapon::_wasAttackInitiated);
  type.state("_attackTimer", &Weapon::_attackTimer);
  type.state("_timeScale", &Weapon::_timeScale);
  type.state("_damagePerformer", &Weapon::_damagePerformer);
  type.state("_hitCount", &Weapon::_hitCount);
  type.state("_attack", &Weapon::_attack);
  type.state("_forward", &Weapon::_forward);
  type.method<&Weapon::InitiateAttack>("InitiateAttack");
  type.method<&Weapon::FinishAttack>("FinishAttack");
  type.method<&Weapon::InputDuration>("InputDuration");
}

void Weapon::AttackBy(CharacterMotor& performer, const lb::Attack& attack, Vec3 forward) {}

void Weapon::InitiateAttack() {}

void Weapon::FinishAttack() {}

void Weapon::InputDuration(float duration) {}

void Weapon::Update() {}

void Weapon::OnTriggerEnter(Collider& other) {}

void Weapon::OnTriggerStay(Collider& other) {}

}  // namespace lb
