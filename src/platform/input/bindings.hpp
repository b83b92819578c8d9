#pragma once
// What the player's controls are bound to: one keyboard key per action and, for the actions a pad presses with a
// button, one gamepad button. The pad's d-pad and left stick always move and climb; they are not rebindable.
//
// Binding a key (or button) that another action holds swaps the two: that action takes the old one, so no action
// is ever left unbound and no key does two things.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lb {

/// A physical key: an SDL scancode, named as SDL names it ("Left", "Space", "1", "Escape", "Left Shift").
using KeyCode = int;
inline constexpr KeyCode kNoKey = -1;

enum class GamepadButton { South, East, West, North, DPadUp, DPadDown, DPadLeft, DPadRight, Start, Back, Count };

enum class InputAction { Left, Right, Up, Down, Jump, Attack, Use, Pause, Count };

inline constexpr int kInputActionCount = static_cast<int>(InputAction::Count);

struct Bindings {
  std::array<KeyCode, kInputActionCount> keys{};
  std::array<GamepadButton, kInputActionCount> pad{};  ///< meaningful only where HasPadButton

  /// Arrows, Space, the main-row 1, E, Escape; pad south, west, north, start.
  static Bindings Default();
  /// Whether the action has a rebindable pad button (jump, attack, use, pause).
  static bool HasPadButton(InputAction action);

  KeyCode key(InputAction action) const { return keys[static_cast<size_t>(action)]; }
  GamepadButton button(InputAction action) const { return pad[static_cast<size_t>(action)]; }
  /// Binds `key` to `action`; the action that held it takes `action`'s old key.
  void bindKey(InputAction action, KeyCode key);
  /// Binds `button` to `action` (an action with a pad button); the action that held it takes the old one.
  void bindButton(InputAction action, GamepadButton button);
  /// The action bound to a key / pad button, if any.
  std::optional<InputAction> actionOfKey(KeyCode key) const;
  std::optional<InputAction> actionOfButton(GamepadButton button) const;

  bool operator==(const Bindings&) const = default;
};

/// "left", "jump"...: the action's name in preference keys and messages.
std::string_view ActionName(InputAction action);
/// "MOVE LEFT", "JUMP"...: the action as the settings screen and the help show it.
std::string_view ActionLabel(InputAction action);
/// The key's SDL name ("Space", "Left Shift"); "?" for no key.
std::string KeyName(KeyCode key);
/// "South", "Start"...; and back (exact names).
std::string_view ButtonName(GamepadButton button);
std::optional<GamepadButton> ButtonFromName(std::string_view name);

}  // namespace lb
