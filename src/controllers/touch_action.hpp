#pragma once
// The on-screen action button: a press runs the action zone the motor's character stands in (when one is
// usable), with the character's object as the zone's target.

#include "platform/core/component.hpp"
#include "platform/ui/pointer.hpp"

namespace lb {

class CharacterMotor;

class TouchAction : public Component, public PointerDownHandler {
  LB_COMPONENT(TouchAction)
 public:
  Ref<CharacterMotor> Motor;  ///< none: presses are ignored

  void OnPointerDown(const PointerEvent& event) override;
};

}  // namespace lb
