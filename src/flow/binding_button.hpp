#pragma once
// A button of the settings screen that shows what an action is bound to (the key's name, or the pad button's) and,
// pressed, waits for the next key (or pad button) to bind it: "PRESS A KEY". A binding another action held is
// swapped onto that action. A click or touch, or 5 s without a press, stops waiting and keeps the old binding.

#include "platform/core/component.hpp"
#include "platform/input/bindings.hpp"
#include "platform/ui/text.hpp"

namespace lb {

class SettingsMenu;

LB_DESCRIBE_ENUM(InputAction, {{"Left", 0}, {"Right", 1}, {"Up", 2}, {"Down", 3}, {"Jump", 4}, {"Attack", 5},
                               {"Use", 6}, {"Pause", 7}})

class BindingButton : public Component {
  LB_COMPONENT(BindingButton)
 public:
  InputAction Action = InputAction::Jump;
  bool Gamepad = false;    ///< binds a pad button instead of a key
  Ref<Text> Label;         ///< gets the action's name; none: left as the data has it
  Ref<Text> Value;         ///< the bound key's or button's name
  Ref<SettingsMenu> Menu;  ///< its buttons are held while waiting

  /// Seconds of real time a press is waited for.
  static constexpr float kWaitSeconds = 5;

  /// Starts waiting for the press to bind.
  void Listen();
  bool listening() const { return _listening; }

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void stop();
  void show();

  bool _listening = false;
  bool _armed = false;    ///< every key and button that was held when waiting began has been let go
  float _waitUntil = 0;   ///< real time
  static constexpr int kNothingShown = -2;
  int _shownBinding = kNothingShown;  ///< the key or button `Value` names: it is written only when that changes
};

}  // namespace lb
