#pragma once
// A weapon's sparks, swing puff, ribbon trail and hit pause: answers the weapon's "OnInitiateAttack",
// "OnAttack", "OnFinishAttack" and "OnHitTarget".

#include "platform/core/component.hpp"
#include "presentation/effect_pool.hpp"

namespace lb {

struct Attack;
struct Hit;
class Trail;

class WeaponEffects : public Component, public EffectPoolUser {
  LB_COMPONENT(WeaponEffects)
 public:
  Ref<GameObject> Hit;          ///< template where a blow of this weapon lands
  Ref<GameObject> Attack;       ///< template at the weapon when a swing starts
  Ref<lb::Trail> Trail;         ///< the weapon's ribbon; none: no trail
  bool PerformPauses = false;   ///< whether this weapon's hits start the global hit pause

  /// "OnHitTarget": sparks at the hit, then the hit pause the hit asks for when `PerformPauses`.
  void OnHitTarget(const lb::Hit& hit);
  /// "OnAttack": the swing puff, and the trail takes the attack's material (or its own when the attack has none).
  void OnAttack(const lb::Attack& attack);
  /// "OnInitiateAttack": the trail fades in.
  void OnInitiateAttack();
  /// "OnFinishAttack": the trail fades out.
  void OnFinishAttack();
  /// A few sparks and swings at once: the attacks' animations space them.
  void WarmPools(EffectPool& pool) override;

 protected:
  void Awake() override;
};

}  // namespace lb
