#pragma once
// Eases its object's local scale towards `Target`, per axis, ever closer (it keeps easing after arriving).

#include "platform/core/component.hpp"

namespace lb {

class Scale : public Component {
  LB_COMPONENT(Scale)
 public:
  Vec3 Target{1, 1, 1};  ///< local scale to reach
  float Speed = 1;       ///< share of the remaining difference taken per second (the frame's share is clamped to 1)

 protected:
  void Update() override;
};

}  // namespace lb
