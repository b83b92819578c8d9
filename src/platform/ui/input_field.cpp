/*
 * Edits an input field's UTF-8 string by whole characters and copies it to the label that shows
 * it. In its input phase the UI system calls Append and Backspace on the focused field, then
 * Mirror. The focus is held by that system, so a field asks it and gives the focus up when
 * disabled.
 */
#include "platform/ui/input_field.hpp"

#include "platform/ui/ui_system.hpp"

namespace lb {

LB_REGISTER_COMPONENT(InputField) {
  type.field("text", &InputField::text);
  type.field("textComponent", &InputField::textComponent);
  type.field("placeholder", &InputField::placeholder);
  type.field("characterLimit", &InputField::characterLimit);
  type.field("interactable", &InputField::interactable);
}

namespace {
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t characters(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8) n += !continuation(c);
  return n;
}
}  // namespace

bool InputField::isFocused() const {
  UiSystem* ui = world().findService<UiSystem>();
  return ui && ui->focused() == this;
}

void InputField::Append(std::string_view utf8) {
  if (characterLimit <= 0) {
    text += utf8;
    return;
  }
  // Clamping the count first keeps the unsigned subtraction from wrapping when the text is already
  // over the limit: limit 5 with 7 characters gives 5 - 5 = 0.
  size_t room = static_cast<size_t>(characterLimit) - std::min(characters(text), static_cast<size_t>(characterLimit));
  size_t end = 0;
  for (size_t taken = 0; end < utf8.size(); ++end) {
    if (!continuation(utf8[end]) && taken++ == room) break;
  }
  text.append(utf8.substr(0, end));
}

void InputField::Backspace() {
  while (!text.empty() && continuation(text.back())) text.pop_back();
  if (!text.empty()) text.pop_back();
}

void InputField::Mirror() {
  if (Text* shown = textComponent.get(); shown && shown->text != text) shown->text = text;
  if (Text* hint = placeholder.get()) {
    bool show = text.empty();
    if (hint->gameObject().activeSelf() != show) hint->gameObject().SetActive(show);
  }
}

void InputField::OnDisable() {
  if (UiSystem* ui = world().findService<UiSystem>(); ui && ui->focused() == this) ui->focus(nullptr);
}

}  // namespace lb
