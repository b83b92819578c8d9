#pragma once
// An on-screen button that jumps: a press on its UI element forwards one `InputJump` to `Motor`.

#include "platform/core/component.hpp"
#include "platform/ui/pointer.hpp"

namespace lb {

class CharacterMotor;

class TouchJump : public Component, public PointerDownHandler {
  LB_COMPONENT(TouchJump)
 public:
  Ref<CharacterMotor> Motor;  ///< none: presses are ignored

  void OnPointerDown(const PointerEvent& event) override;
};

}  // namespace lb
