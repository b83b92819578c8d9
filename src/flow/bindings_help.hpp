#pragma once
// The pause panel's help: the controls as they are bound now, in two lines, for the keyboard or, while a pad is
// connected, for the pad ("MOVE Left / Right   CLIMB Up / Down   JUMP Space" / "ATTACK 1   USE E   PAUSE Escape").

#include "platform/core/component.hpp"
#include "platform/input/bindings.hpp"
#include "platform/ui/text.hpp"

#include <string>

namespace lb {

class BindingsHelp : public Component {
  LB_COMPONENT(BindingsHelp)
 public:
  Ref<Text> Line1;
  Ref<Text> Line2;

  /// The two lines for these bindings.
  static std::pair<std::string, std::string> Describe(const Bindings& bindings, bool gamepad);

 protected:
  void Update() override;

 private:
  // What the lines were last written for: they are rebuilt only when the bindings or the pad change.
  Bindings _described{};
  bool _describedPad = false;
  bool _written = false;
};

}  // namespace lb
