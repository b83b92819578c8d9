#pragma once
// A one-line text entry. A press on it takes the keyboard focus (and asks the platform for text entry); typed
// text is appended, Backspace removes the last character, Return or Escape, or a press elsewhere, end the
// entry. `text` is what the game reads; it is mirrored into `textComponent` every input phase, and
// `placeholder` is shown while `text` is empty.

#include "platform/core/component.hpp"
#include "platform/ui/text.hpp"

#include <string>

namespace lb {

class InputField : public Component {
  LB_COMPONENT(InputField)
 public:
  std::string text;
  Ref<Text> textComponent;
  Ref<Text> placeholder;
  int characterLimit = 0;  ///< characters (not bytes); 0 for no limit
  bool interactable = true;

  /// Whether this field has the keyboard focus.
  bool isFocused() const;
  /// Appends typed UTF-8, up to `characterLimit`.
  void Append(std::string_view utf8);
  /// Removes the last character (a whole UTF-8 sequence).
  void Backspace();
  /// Shows `text` in `textComponent` and the placeholder while it is empty.
  void Mirror();

 protected:
  void OnDisable() override;
};

}  // namespace lb
