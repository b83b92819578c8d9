/*
 * Declares the widget set through which the value editors reach Dear ImGui. The class keeps no
 * state of its own: ids, open groups and disabled sections live on ImGui's stacks, so they must be
 * closed in the reverse order of opening.
 */
#pragma once
// `ValueWidgets` drawn with Dear ImGui into the current window. Internal to the inspector.

#include "platform/devtools/value_widgets.hpp"

namespace lb {

class ImGuiValueWidgets final : public ValueWidgets {
 public:
  bool editBool(const char* label, bool& value) override;
  bool editInt(const char* label, int& value) override;
  bool editFloats(const char* label, float* values, int count) override;
  bool editText(const char* label, char* buffer, size_t capacity) override;
  bool editEnum(const char* label, const ValueType& type, int& value) override;
  void showText(const char* label, const char* text) override;
  bool beginGroup(const char* label) override;
  void endGroup() override;
  void beginReadOnly() override;
  void endReadOnly() override;
  void pushId(int id) override;
  void popId() override;
};

}  // namespace lb
