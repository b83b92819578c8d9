/*
 * Counts game time in `Update` and switches the object off at `Delay`; `OnEnable` restarts the
 * count, so each switching-on gets the full delay.
 */
#include "scripting/delayed_disable.hpp"

#include "platform/core/game_object.hpp"

namespace lb {

LB_REGISTER_COMPONENT(DelayedDisable) {
  type.field("Delay", &DelayedDisable::Delay);
  type.state("_timer", &DelayedDisable::_timer);
}

void DelayedDisable::OnEnable() { _timer = 0; }

void DelayedDisable::Update() {
  _timer += time().deltaTime();
  if (_timer >= Delay) gameObject().SetActive(false);
}

}  // namespace lb
