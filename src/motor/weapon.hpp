#pragma once
// A melee weapon: a trigger volume that, during a swing, strikes the first character in front of the attacker.
//
// The motor starts swings (`AttackBy`) and keeps the swing timer's speed at 1 / the playing attack animation's
// length, so `Duration` and `HitDelay` are measured in lengths of that animation. The damage check runs in the
// fixed step's trigger callbacks; the timer runs in `Update`.

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"
#include "platform/math/math.hpp"

#include <string>
#include <vector>

namespace lb {

class CharacterMotor;

/// One attack of a weapon: which animation plays it, when its swing begins and lasts, and what it does.
struct Attack {
  std::string AnimationState = "Attack";
  std::string AlternateAnimationState;  ///< another state that counts as this attack (combo attacks)
  float Start = 0.35f;                   ///< normalized animation time at which the swing begins, 0..1
  float HitDelay = 0;                    ///< time after the swing's start without hits, in animation lengths
  float Duration = 0.6f;                 ///< swing length, in animation lengths
  float Damage = 50;
  bool IgnoreBehind = true;  ///< carried along; targets behind the attacker are never struck
  float Dash = 0;            ///< dash distance at the swing's start when above 0, units
  bool IsStrongDash = false;  ///< the dash knocks over the characters it runs into
  float HitPause = 0.1f;      ///< real seconds of hit pause carried by a hit
  float HitPauseDelay = 0.05f;  ///< real seconds before that pause
  AssetPath TrailMaterialOverride;  ///< material of the weapon's trail during this attack; empty: the default
  static Attack Default() { return {}; }
};
LB_RECORD_TYPE(Attack);

class Weapon : public Component {
  LB_COMPONENT(Weapon)
 public:
  std::vector<lb::Attack> Combo;         ///< chained attacks in order; empty: no combo
  lb::Attack Attack = lb::Attack::Default();  ///< the single attack

  /// Begins a swing of `attack` by `performer` (may be none), facing `forward` (unit, world space): "OnAttack",
  /// then the attack's dash.
  void AttackBy(CharacterMotor* performer, const lb::Attack& attack, Vec3 forward);
  /// Announces an attack sequence ("OnInitiateAttack"), once per sequence.
  void InitiateAttack();
  /// Ends the swing and the sequence ("OnFinishAttack"), once per sequence.
  void FinishAttack();
  /// Sets the swing timer's speed to 1 / `duration` (seconds, above 0; other values are ignored).
  void InputDuration(float duration);

  /// Whether the swing's window is open: a collider touching the trigger now would be struck if in front.
  bool IsStriking() const;

 protected:
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;

 private:
  static constexpr int kMaxHits = 5;
  void checkDamage(GameObject& target);

  bool _wasAttackInitiated = false;
  float _attackTimer = 0;
  float _timeScale = 1;
  Ref<CharacterMotor> _damagePerformer;
  Ref<GameObject> _hitList[kMaxHits];
  int _hitCount = 0;
  lb::Attack _attack{};
  Vec3 _forward{0};
};

}  // namespace lb
