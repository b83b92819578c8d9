/*
 * Keeps the key and pad button of each action and translates actions, keys and buttons to and from
 * text. The tables are indexed by enum value, so the name arrays must follow the order of
 * `InputAction` and `GamepadButton`. Both bind methods go through `swapInto`, so keys that start
 * out distinct stay distinct and a lookup finds at most one action.
 */
#include "platform/input/bindings.hpp"

#include <SDL2/SDL.h>

#include <algorithm>

namespace lb {

namespace {
constexpr std::string_view kActionNames[] = {"left", "right", "up", "down", "jump", "attack", "use", "pause"};
constexpr std::string_view kActionLabels[] = {"MOVE LEFT", "MOVE RIGHT", "CLIMB UP", "CLIMB DOWN",
                                              "JUMP",      "ATTACK",     "USE",      "PAUSE"};
constexpr std::string_view kButtonNames[] = {"South",    "East",      "West",  "North", "DPadUp",
                                             "DPadDown", "DPadLeft", "DPadRight", "Start", "Back"};

// Gives `value` to slot `index`, and that slot's old value to an eligible slot that held `value`.
// With jump on Space and attack on 1, binding attack to Space leaves jump on 1. The loop must run
// before the last line, which overwrites the old value.
template <class T, size_t N>
void swapInto(std::array<T, N>& table, size_t index, T value, bool (*eligible)(size_t)) {
  for (size_t i = 0; i < N; ++i)
    if (i != index && table[i] == value && eligible(i)) table[i] = table[index];
  table[index] = value;
}
}  // namespace

Bindings Bindings::Default() {
  Bindings b;
  b.keys = {SDL_SCANCODE_LEFT,  SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN,
            SDL_SCANCODE_SPACE, SDL_SCANCODE_1,     SDL_SCANCODE_E,  SDL_SCANCODE_ESCAPE};
  b.pad = {GamepadButton::DPadLeft, GamepadButton::DPadRight, GamepadButton::DPadUp, GamepadButton::DPadDown,
           GamepadButton::South,    GamepadButton::West,      GamepadButton::North,  GamepadButton::Start};
  return b;
}

// Relies on the enum order, in which the four directions come before Jump.
bool Bindings::HasPadButton(InputAction action) { return action >= InputAction::Jump && action < InputAction::Count; }

void Bindings::bindKey(InputAction action, KeyCode key) {
  swapInto(keys, static_cast<size_t>(action), key, [](size_t) { return true; });
}

void Bindings::bindButton(InputAction action, GamepadButton button) {
  if (!HasPadButton(action)) return;
  // Direction slots are left out of the swap: `Up` holds DPadUp by default, but binding jump to
  // DPadUp must not count that as a clash.
  swapInto(pad, static_cast<size_t>(action), button,
           [](size_t i) { return HasPadButton(static_cast<InputAction>(i)); });
}

std::optional<InputAction> Bindings::actionOfKey(KeyCode key) const {
  auto it = std::find(keys.begin(), keys.end(), key);
  if (it == keys.end()) return std::nullopt;
  return static_cast<InputAction>(it - keys.begin());
}

std::optional<InputAction> Bindings::actionOfButton(GamepadButton button) const {
  for (int i = 0; i < kInputActionCount; ++i)
    if (HasPadButton(static_cast<InputAction>(i)) && pad[static_cast<size_t>(i)] == button)
      return static_cast<InputAction>(i);
  return std::nullopt;
}

std::string_view ActionName(InputAction action) { return kActionNames[static_cast<size_t>(action)]; }
std::string_view ActionLabel(InputAction action) { return kActionLabels[static_cast<size_t>(action)]; }

std::string KeyName(KeyCode key) {
  // SDL gives an empty name for a scancode it does not know, so that case ends up as "?" too.
  const char* name = key == kNoKey ? "" : SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
  return name && *name ? name : "?";
}

std::string_view ButtonName(GamepadButton button) { return kButtonNames[static_cast<size_t>(button)]; }

std::optional<GamepadButton> ButtonFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kButtonNames); ++i)
    if (kButtonNames[i] == name) return static_cast<GamepadButton>(i);
  return std::nullopt;
}

}  // namespace lb
