/*
 * Writes the pause panel's two help lines from the current bindings. Update compares the bindings
 * and the pad's presence with what was last described and calls Describe only after a change.
 */
#include "flow/bindings_help.hpp"

#include "flow/menu_common.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"

namespace lb {

LB_REGISTER_COMPONENT(BindingsHelp) {
  type.field("Line1", &BindingsHelp::Line1);
  type.field("Line2", &BindingsHelp::Line2);
}

std::pair<std::string, std::string> BindingsHelp::Describe(const Bindings& b, bool gamepad) {
  // Both lambdas follow `gamepad`, so a pad that is plugged in switches every named action to its
  // button name. Movement on a pad is fixed text because the d-pad and stick are not rebindable.
  auto name = [&](InputAction a) { return gamepad ? std::string(ButtonName(b.button(a))) : KeyName(b.key(a)); };
  auto item = [&](const char* label, InputAction a) { return std::string(label) + " " + name(a); };
  std::string move = gamepad ? "MOVE D-PAD / STICK"
                             : "MOVE " + name(InputAction::Left) + " / " + name(InputAction::Right) + "   CLIMB " +
                                   name(InputAction::Up) + " / " + name(InputAction::Down);
  return {move + "   " + item("JUMP", InputAction::Jump),
          item("ATTACK", InputAction::Attack) + "   " + item("USE", InputAction::Use) + "   " +
              item("PAUSE", InputAction::Pause)};
}

void BindingsHelp::Update() {
  const Input& input = world().service<Input>();
  const Bindings& bindings = input.bindings();
  const bool pad = input.gamepadConnected();
  // `_written` forces the first write, since the bindings may equal the default-constructed
  // `_described`.
  if (_written && pad == _describedPad && bindings == _described) return;
  _written = true;
  _described = bindings;
  _describedPad = pad;
  auto [first, second] = Describe(bindings, pad);
  SetLabel(Line1, first);
  SetLabel(Line2, second);
}

}  // namespace lb
