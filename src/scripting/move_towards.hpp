#pragma once
// Moves its object through the world towards `Target` and sends "OnFinishMove" (with the target) to its own
// object on arrival. `Speed` eases towards the target speed with a time constant of about a second, and only while
// it is above the smallest positive float: a mover that has slowed to a stop stays stopped.
//
// The math function `MoveTowards` shares the name: outside this class write the type as `class MoveTowards`.

#include "platform/core/component.hpp"

namespace lb {

class MoveTowards : public Component {
  LB_COMPONENT(MoveTowards)
 public:
  float Speed = 1;  ///< world units per second
  Ref<GameObject> Target;
  bool StopOnArrival = true;  ///< clear `Target` on arrival

  /// The speed `Speed` approaches, world units per second.
  void SetTargetSpeed(float value) { _targetSpeed = value; }

 protected:
  void Update() override;

 private:
  float _targetSpeed = 0;
  bool _isMoving = false;  ///< moved in the previous frame
};

}  // namespace lb
