/*
 * Times a melee swing and turns trigger contacts during it into at most one hit. `AttackBy` copies
 * the attack and fills `_attackTimer`, `Update` runs it down, and both trigger callbacks feed
 * `checkDamage`, which acts only while `IsStriking` holds. A hit is announced to the target, the
 * weapon and the performer, in that order, and then the timer is emptied. `InitiateAttack` and
 * `FinishAttack` bracket a whole sequence of swings through one flag.
 */
#include "motor/weapon.hpp"

#include "characters/character.hpp"
#include "motor/character_motor.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/collider.hpp"

#include <cmath>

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

void Weapon::AttackBy(CharacterMotor* performer, const lb::Attack& attack, Vec3 forward) {
  _damagePerformer = performer;
  _hitCount = 0;
  _attack = attack;
  _forward = forward;
  // The timer counts down from `Duration`, so a new swing replaces whatever was left of the last
  // one. It is set before the message, so handlers of "OnAttack" already see the new swing.
  _attackTimer = attack.Duration;
  gameObject().SendMessage("OnAttack", MessageArg::Of(_attack));
  if (_attack.Dash > kEpsilon && performer) performer->PerformDash(_attack.Dash, _attack.IsStrongDash);
}

void Weapon::InitiateAttack() {
  if (_wasAttackInitiated) return;
  _wasAttackInitiated = true;
  gameObject().SendMessage("OnInitiateAttack");
}

void Weapon::FinishAttack() {
  if (!_wasAttackInitiated) return;
  _attackTimer = 0;
  // Cleared before the message, so a handler may start the next sequence at once.
  _wasAttackInitiated = false;
  gameObject().SendMessage("OnFinishAttack");
}

// A zero, negative or endless length would stop or reverse the timer for good: such calls keep the last speed.
void Weapon::InputDuration(float duration) {
  if (duration > kEpsilon && std::isfinite(duration)) _timeScale = 1 / duration;
}

bool Weapon::IsStriking() const {
  // The timer runs backwards, so the delay is taken off the top: with `Duration` 0.6 and
  // `HitDelay` 0.1, hits count only while the timer is below 0.5 and above zero.
  return _attackTimer > kEpsilon && _attackTimer < _attack.Duration - _attack.HitDelay;
}

void Weapon::Update() {
  // For an animation of 1.25 s the speed is 0.8, so a `Duration` of 0.6 lasts 0.75 s.
  if (_attackTimer > 0) _attackTimer -= time().deltaTime() * _timeScale;
}

void Weapon::OnTriggerEnter(Collider& other) { checkDamage(other.gameObject()); }

// Needed besides the enter callback: a target already inside the trigger when the window opens
// gets no new enter.
void Weapon::OnTriggerStay(Collider& other) { checkDamage(other.gameObject()); }

void Weapon::checkDamage(GameObject& target) {
  if (!IsStriking()) return;
  for (int i = 0; i < _hitCount; ++i)
    if (_hitList[i].get() == &target) return;
  CharacterMotor* victim = target.GetComponent<CharacterMotor>();
  CharacterMotor* performer = _damagePerformer.get();
  if (!victim || victim == performer) return;

  // Only what lies ahead of the swing is struck; exactly beside counts as ahead. A performer destroyed
  // mid-swing leaves the blade itself to aim from.
  const Vec3 origin = performer ? performer->transform().position() : transform().position();
  const Vec3 d = victim->transform().position() - origin;
  // With a forward of (0, 0, 1), an offset of (1, 3, 0) gives 0 and is struck, while (1, 0, -0.5)
  // gives -0.5 and is not.
  if (glm::dot(Vec3(d.x, 0, d.z), _forward) < 0) return;

  // Recorded before the messages go out, so a check of the same target while they are handled
  // stops at the list.
  if (_hitCount < kMaxHits) _hitList[_hitCount++] = &target;

  const Vec3 position = transform().position();
  Vec3 normal = position - target.transform().position();
  // Points from the target to the weapon; when both share a position it stays zero, since
  // normalizing would divide by zero.
  if (Length(normal) > kEpsilon) normal = glm::normalize(normal);
  const Hit hit(position, normal, _attack.Damage, performer ? &performer->gameObject() : nullptr, _attack.HitPause,
                _attack.HitPauseDelay);

  target.SendMessage("OnHit", MessageArg::Of(hit));
  gameObject().SendMessage("OnHitTarget", MessageArg::Of(hit));
  if (performer) performer->gameObject().SendMessage("OnHitTarget", MessageArg::Of(hit));

  // One swing strikes one target at most.
  _attackTimer = 0;
}

}  // namespace lb
