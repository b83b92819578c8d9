#pragma once
// Switches its own object off `Delay` seconds of game time after the object (or this component) was switched on.

#include "platform/core/component.hpp"

namespace lb {

class DelayedDisable : public Component {
  LB_COMPONENT(DelayedDisable)
 public:
  float Delay = 1;  ///< seconds; 0 or less: off in the first frame it is on

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float _timer = 0;  ///< seconds since last enabled
};

}  // namespace lb
