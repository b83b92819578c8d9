#pragma once
// Moves its object across the screen towards a UI element (or the screen point of a world object) and sends
// "OnFinishMove" (with the target) to its own object on arrival: a collected item flying to the HUD. While it
// moves it keeps its own screen position, so it stays put on screen when the camera moves. The offset it measures
// mixes pixels (x, y) and world units of depth (z).

#include "platform/core/component.hpp"

namespace lb {

class MoveTowardsUI : public Component {
  LB_COMPONENT(MoveTowardsUI)
 public:
  float Speed = 1;  ///< screen widths per second
  Ref<GameObject> Target;
  bool StopOnArrival = true;  ///< clear `Target` on arrival
  bool MoveInZ = true;        ///< also move the screen depth towards `Z`
  float Z = 0;                ///< world units in front of the camera

  /// The speed `Speed` approaches, screen widths per second.
  void SetTargetSpeed(float value) { _targetSpeed = value; }

 protected:
  void Update() override;

 private:
  float _targetSpeed = 0;
  bool _isMoving = false;
  Vec3 _previousScreenPosition{0};  ///< pixels x, y; depth z
};

}  // namespace lb
