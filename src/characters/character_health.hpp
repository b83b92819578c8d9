#pragma once
// A pool of hit points: lowered by hits and scripts, regenerated over time, "Die" sent once per emptying.

#include "platform/core/component.hpp"

namespace lb {

struct Hit;

class CharacterHealth : public Component {
  LB_COMPONENT(CharacterHealth)
 public:
  float Health = 100;      ///< current hit points, 0..MaxHealth
  float MaxHealth = 100;   ///< must be above 0
  float Regeneration = 0;  ///< hit points per second of scaled game time; negative drains

  /// Takes `amount` hit points off (negative heals), clamped to 0..MaxHealth; ignored at 0. Sends "Die" to the
  /// own object when the pool empties.
  void Deal(float amount);
  /// "OnHit" receiver: deals the hit's damage.
  void OnHit(const Hit& hit);

 protected:
  void LateUpdate() override;
};

}  // namespace lb
