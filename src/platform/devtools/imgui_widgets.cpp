/*
 * Passes the inspector's widget calls straight to Dear ImGui, which draws them into the current
 * window. The edit calls return true in the frame in which the user changed the value, so the
 * caller knows when to write it back.
 */
#include "platform/devtools/imgui_widgets.hpp"

#include <imgui.h>

#include <string>

namespace lb {

bool ImGuiValueWidgets::editBool(const char* label, bool& value) { return ImGui::Checkbox(label, &value); }

bool ImGuiValueWidgets::editInt(const char* label, int& value) { return ImGui::DragInt(label, &value, 0.2f); }

// No limits are passed, so a drag is not held to a range. At normal drag speed one pixel moves a
// component by 0.02, so 50 pixels move it by 1.
bool ImGuiValueWidgets::editFloats(const char* label, float* values, int count) {
  return ImGui::DragScalarN(label, ImGuiDataType_Float, values, count, 0.02f, nullptr, nullptr, "%.3f");
}

bool ImGuiValueWidgets::editText(const char* label, char* buffer, size_t capacity) {
  return ImGui::InputText(label, buffer, capacity);
}

bool ImGuiValueWidgets::editEnum(const char* label, const ValueType& type, int& value) {
  std::string preview = type.enumName(value);
  // A value that has no name in the type still shows, as its number.
  if (preview.empty()) preview = std::to_string(value);
  bool changed = false;
  if (ImGui::BeginCombo(label, preview.c_str())) {
    for (const auto& [name, v] : type.enumValues)
      if (ImGui::Selectable(name.c_str(), v == value) && v != value) {
        value = v;
        changed = true;
      }
    ImGui::EndCombo();
  }
  return changed;
}

void ImGuiValueWidgets::showText(const char* label, const char* text) { ImGui::LabelText(label, "%s", text); }

// The id stays fixed while the heading changes (a list's count); callers keep siblings apart with pushId.
bool ImGuiValueWidgets::beginGroup(const char* label) { return ImGui::TreeNodeEx("group", 0, "%s", label); }

// ImGui wants TreePop only after a node that is open, so call this just when `beginGroup` returned
// true.
void ImGuiValueWidgets::endGroup() { ImGui::TreePop(); }

void ImGuiValueWidgets::beginReadOnly() { ImGui::BeginDisabled(); }

void ImGuiValueWidgets::endReadOnly() { ImGui::EndDisabled(); }

void ImGuiValueWidgets::pushId(int id) { ImGui::PushID(id); }

void ImGuiValueWidgets::popId() { ImGui::PopID(); }

}  // namespace lb
