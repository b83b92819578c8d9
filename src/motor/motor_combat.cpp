// CharacterMotor — melee combat.
//   updateGettingHit   the hit reaction on the action layer
//   updateWeapons      attack requests: the single attack, combos and their swings
//   comboStep          a running combo on the body layer
//   singleAttackStep   a running single attack on the action layer
//   OnHit, Die         message receivers

#include "motor/character_motor.hpp"

#include "motor/weapon.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/game_object.hpp"

#include <cmath>

namespace lb {

namespace {
constexpr int kBodyLayer = 0;    // the combo attacks play on the whole body
constexpr int kActionLayer = 1;  // the single attack and the hit reaction
constexpr float kComboInput = 0.5f;             // walking at least this hard starts the single attack instead
constexpr float kHitReactionLocksAttacks = 0.7f;  // attack requests are dropped until this much of "Get Hit"
constexpr const char* kGetHitState = "Get Hit";

// An unnamed attack state never matches: the animator's empty "no state" record must not count as one.
bool isNamed(const AnimatorStateInfo& info, const std::string& name) { return !name.empty() && info.IsName(name); }
}  // namespace

bool CharacterMotor::canStartCombo() const {
  lb::Weapon* weapon = Weapon.get();
  return std::abs(_movementInput) < kComboInput && _isGrounded && weapon && !weapon->Combo.empty();
}

void CharacterMotor::updateGettingHit() {
  if (!HittingInterruptsAttacks && (_wantsToAttack || _isDoingCombo)) {
    _wasJustHit = false;
    _isGettingHit = false;
    return;
  }
  if (!_wasJustHit && !_isGettingHit) return;

  Animator& animator = *_animator;
  const AnimatorStateInfo current = animator.GetCurrentAnimatorStateInfo(kActionLayer);
  const AnimatorStateInfo next = animator.GetNextAnimatorStateInfo(kActionLayer);
  if (current.IsName(kGetHitState) || next.IsName(kGetHitState)) {
    _wasJustHit = false;
    _isGettingHit = true;
    if (current.IsName(kGetHitState) && current.normalizedTime < kHitReactionLocksAttacks) _wantsToAttack = false;
    return;
  }
  if (_wasJustHit)
    _wantsToAttack = false;  // the reaction has not begun yet
  else
    _isGettingHit = false;  // the reaction is over
}

void CharacterMotor::updateWeapons() {
  if (_isFalling || !IsAlive) {
    _wantsToAttack = false;
    return;
  }

  // Hands are busy on ropes and edges: the weapon and the shield are put away.
  const bool hanging = IsHangingOnRope() || IsHangingOnEdge();
  if (hanging) _wantsToAttack = false;
  lb::Weapon* weapon = Weapon.get();
  if (weapon) weapon->gameObject().SetActive(!hanging);
  if (GameObject* shield = Shield.get()) shield->SetActive(!hanging);

  if (!weapon) return;
  if (!_isDoingCombo) _comboIndex = 0;
  if (!_isDoingCombo && !_wantsToAttack && !_isDoingNonComboAttack) {
    _hasStartedCurrentAttack = false;
    weapon->FinishAttack();  // acts once per sequence
    return;
  }
  if (_isDoingCombo) {
    comboStep(*weapon);
    return;
  }
  if (_isDoingNonComboAttack) {
    singleAttackStep(*weapon);
    return;
  }

  if (canStartCombo()) {
    _animator->SetTrigger("StartCombo");
    _hasReachedComboAnimation = false;
    _isDoingCombo = true;
    _comboIndex = 0;
  } else {
    _animator->SetTrigger("Attack");
    _isDoingNonComboAttack = true;
  }
  _wantsToAttack = false;
  _hasStartedCurrentAttack = false;
  _wantsToBreakCombo = false;
  weapon->InitiateAttack();
}

void CharacterMotor::endCombo(lb::Weapon& weapon) {
  _comboIndex = 0;
  _isDoingCombo = false;
  _wantsToAttack = false;
  _hasStartedCurrentAttack = false;
  _wantsToBreakCombo = false;
  weapon.FinishAttack();
}

void CharacterMotor::comboStep(lb::Weapon& weapon) {
  // The combo list may have been shortened by a script since the combo began.
  if (_comboIndex < 0 || _comboIndex >= static_cast<int>(weapon.Combo.size())) {
    endCombo(weapon);
    return;
  }
  const lb::Attack& attack = weapon.Combo[_comboIndex];
  Animator& animator = *_animator;
  const AnimatorStateInfo current = animator.GetCurrentAnimatorStateInfo(kBodyLayer);
  const AnimatorStateInfo next = animator.GetNextAnimatorStateInfo(kBodyLayer);
  const bool inTransition = animator.IsInTransition(kBodyLayer);

  _isDoingNonComboAttack = false;
  const bool inCurrent =
      isNamed(current, attack.AnimationState) || isNamed(current, attack.AlternateAnimationState);
  const bool inNext = isNamed(next, attack.AnimationState) ||
                      (inTransition && isNamed(next, attack.AlternateAnimationState));

  if (!inCurrent && !inNext) {
    if (!_hasReachedComboAnimation) return;  // the animation has not arrived yet; the request stays
    if (_comboIndex >= 1) {
      const lb::Attack& previous = weapon.Combo[_comboIndex - 1];
      const bool previousShows = isNamed(current, previous.AnimationState) ||
                                 isNamed(current, previous.AlternateAnimationState) ||
                                 isNamed(next, previous.AnimationState) ||
                                 (inTransition && isNamed(next, previous.AlternateAnimationState));
      if (previousShows) return;
    }
    endCombo(weapon);
    return;
  }

  weapon.InputDuration(inCurrent ? current.length : next.length);
  _hasReachedComboAnimation = true;
  if (_wantsToBreakCombo) return;

  if (!_hasStartedCurrentAttack && inCurrent && current.normalizedTime > attack.Start) {
    weapon.AttackBy(this, attack, Forward());
    _hasStartedCurrentAttack = true;
  }

  // A request before this swing began, or during the last attack, is spent without effect.
  if (_wantsToAttack) {
    if (_hasStartedCurrentAttack && _comboIndex + 1 < static_cast<int>(weapon.Combo.size())) {
      _hasStartedCurrentAttack = false;
      ++_comboIndex;
      _animator->SetTrigger("ContinueCombo");
    }
    _wantsToAttack = false;
  }
}

void CharacterMotor::singleAttackStep(lb::Weapon& weapon) {
  const lb::Attack& attack = weapon.Attack;
  Animator& animator = *_animator;
  const AnimatorStateInfo current = animator.GetCurrentAnimatorStateInfo(kActionLayer);
  const AnimatorStateInfo next = animator.GetNextAnimatorStateInfo(kActionLayer);

  if (isNamed(current, attack.AnimationState)) {
    weapon.InputDuration(current.length);
    if (!_hasStartedCurrentAttack && current.normalizedTime > attack.Start) {
      weapon.AttackBy(this, attack, Forward());
      _hasStartedCurrentAttack = true;
    }
  } else if (isNamed(next, attack.AnimationState)) {
    weapon.InputDuration(next.length);
  } else {
    _isDoingNonComboAttack = false;
    _hasStartedCurrentAttack = false;
    // The single attack stood for the combo's first blow: a pending request goes on with the second. A combo of
    // one attack has no second: the request stays and starts that combo afresh on the next step.
    if (canStartCombo() && _wantsToAttack && weapon.Combo.size() >= 2) {
      _animator->SetTrigger("LateComboStart");
      _hasReachedComboAnimation = false;
      _isDoingCombo = true;
      _comboIndex = 1;
      _wantsToAttack = false;
    } else {
      weapon.FinishAttack();
    }
    return;
  }

  // A request after the swing began stays for the late combo start.
  if (_wantsToAttack && !_hasStartedCurrentAttack) _wantsToAttack = false;
}

void CharacterMotor::OnHit(const Hit&) {
  if (!_isGettingHit) _wasJustHit = true;
}

void CharacterMotor::Die() {
  IsAlive = false;
  if (IsInvincible()) return;  // the late step starts the fall once the invincibility has run out
  _isStandingUp = false;
  _isTemporaryFall = false;
  if (!_isFalling) {
    _hasBeganFalling = false;
    _isFalling = true;
  }
}

}  // namespace lb
