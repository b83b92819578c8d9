#pragma once
// An on-screen button that attacks: a press on its UI element forwards one `InputAttack` to `Motor`.

#include "platform/core/component.hpp"
#include "platform/ui/pointer.hpp"

namespace lb {

class CharacterMotor;

class TouchAttack : public Component, public PointerDownHandler {
  LB_COMPONENT(TouchAttack)
 public:
  Ref<CharacterMotor> Motor;  ///< none: presses are ignored

  void OnPointerDown(const PointerEvent& event) override;
};

}  // namespace lb
