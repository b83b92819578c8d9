#pragma once
// A pressable element. A click (a pointer that went down on the button and comes up over it, or a scripted
// `ui press`) calls every `onClick` binding in order: the operation named "Component.Operation" on the target
// object's component of that type, through the reflection registry, with no argument.
//
//   { "type": "Button", "onClick": [ { "target": { "ref": "menu" }, "method": "MainMenuScript.Play" } ] }

#include "platform/core/component.hpp"

#include <string>
#include <vector>

namespace lb {

struct ButtonBinding {
  Ref<GameObject> target;
  std::string method;  ///< "Component.Operation"
};
LB_RECORD_TYPE(ButtonBinding);

class Button : public Component {
  LB_COMPONENT(Button)
 public:
  bool interactable = true;
  /// Whether arrow keys and a gamepad may select it; false for in-game HUD buttons, whose keys drive the hero.
  bool navigable = true;
  std::vector<ButtonBinding> onClick;

  /// Calls every binding, as a click does (whether or not `interactable`). A binding that does not resolve is
  /// logged with the button's path and skipped; the others still run.
  void Click();
  /// Whether a pointer holds the button down right now.
  bool isPressed() const { return _pressedBy != kNotPressed; }
  /// One line per binding that does not resolve (no target, no such component on it, no such operation).
  void CheckBindings(std::vector<std::string>& problems) const;

 protected:
  /// Reports bindings that do not resolve when the scene starts rather than at the first press.
  void Start() override;

 private:
  friend class UiSystem;
  static constexpr int kNotPressed = -10;
  int _pressedBy = kNotPressed;  ///< pointer id
};

}  // namespace lb
