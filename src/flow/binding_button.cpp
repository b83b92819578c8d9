/*
 * Shows one action's binding and rebinds it on request. Listen opens a wait, and Update then polls
 * the input until a press is bound, a pointer press cancels or the time runs out. All these ends
 * go through stop(), which releases the menu and restores the label. A new binding is applied to
 * Input and stored in the preferences in the same frame.
 */
#include "flow/binding_button.hpp"

#include "flow/menu_common.hpp"
#include "flow/settings_applier.hpp"
#include "flow/settings_menu.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/services/preferences.hpp"

namespace lb {

LB_REGISTER_COMPONENT(BindingButton) {
  type.field("Action", &BindingButton::Action);
  type.field("Gamepad", &BindingButton::Gamepad);
  type.field("Label", &BindingButton::Label);
  type.field("Value", &BindingButton::Value);
  type.field("Menu", &BindingButton::Menu);
  type.state("_listening", &BindingButton::_listening);
  type.method<&BindingButton::Listen>("Listen");
}

void BindingButton::Start() {
  world().service<SettingsApplier>();
  if (Label) SetLabel(Label, ActionLabel(Action));
}

void BindingButton::Listen() {
  if (Gamepad && !Bindings::HasPadButton(Action)) return;  // the d-pad and stick always move
  _listening = true;
  _armed = false;
  // Measured in real time, so a stopped game clock does not prolong the wait: a wait begun at 12 s
  // gives up after 17 s.
  _waitUntil = world().time().realtimeSinceStartup() + kWaitSeconds;
  if (SettingsMenu* menu = Menu.get()) menu->setHeld(true);
  SetLabel(Value, Gamepad ? "PRESS A BUTTON" : "PRESS A KEY");
  // The prompt has replaced the binding's name, so show() must write it again even if the binding
  // stays the same.
  _shownBinding = kNothingShown;
}

void BindingButton::Update() {
  if (!_listening) {
    // Polled while idle because another button's rebinding can swap this action's key.
    show();
    return;
  }
  Input& input = world().service<Input>();
  bool pointer = input.GetMouseButtonDown(0) || (input.touchCount() > 0 && input.GetTouch(0).phase == TouchPhase::Began);
  if (pointer || world().time().realtimeSinceStartup() > _waitUntil) {
    stop();
    return;
  }
  // The press that started the wait (Return, Space, south) must come up before anything counts.
  KeyCode key = input.firstKeyDown();
  std::optional<GamepadButton> button = input.firstButtonDown();
  // A frame that still reports a press clears it and falls through to the return below. The first
  // frame without one arms the wait, and presses count from the next frame on.
  if (!_armed) {
    _armed = key == kNoKey && !button;
    if (_armed) return;
    key = kNoKey;
    button.reset();
  }
  Bindings bindings = input.bindings();
  if (!Gamepad && key != kNoKey) {
    bindings.bindKey(Action, key);
    input.Swallow(key);
  } else if (Gamepad && button) {
    bindings.bindButton(Action, *button);
  } else {
    return;
  }
  input.setBindings(bindings);
  StoreBindings(world().service<Preferences>(), bindings);
  stop();
}

void BindingButton::OnDisable() {
  // Disabled in mid-wait, Update could no longer end it and the menu would stay held.
  if (_listening) stop();
}

void BindingButton::stop() {
  _listening = false;
  if (SettingsMenu* menu = Menu.get()) menu->setHeld(false);
  show();
}

void BindingButton::show() {
  const Bindings& b = world().service<Input>().bindings();
  int bound = Gamepad ? static_cast<int>(b.button(Action)) : b.key(Action);
  if (bound == _shownBinding) return;  // the label already names it
  _shownBinding = bound;
  if (!Gamepad) SetLabel(Value, KeyName(b.key(Action)));
  else SetLabel(Value, Bindings::HasPadButton(Action) ? std::string(ButtonName(b.button(Action))) : "D-PAD / STICK");
}

}  // namespace lb
