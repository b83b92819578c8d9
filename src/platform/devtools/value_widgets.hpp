#pragma once
// The inspector's editing path for reflected values, apart from how it is drawn: `EditValue` walks a value by its
// `ValueType` and asks a `ValueWidgets` for one widget per leaf; the inspector window answers with Dear ImGui,
// tests answer from a script. Edits are written straight into the field, so they take effect on the next frame.

#include "platform/core/reflection.hpp"

#include <cstddef>

namespace lb {

class Component;
class Transform;

/// One widget per call. Each `edit*` shows `value` under `label` and returns true when the user changed it (the
/// new value is then in `value`). Labels and buffers are transient: valid for the call only.
class ValueWidgets {
 public:
  virtual ~ValueWidgets() = default;
  virtual bool editBool(const char* label, bool& value) = 0;
  virtual bool editInt(const char* label, int& value) = 0;
  /// 1..4 floats side by side (a number or a vector).
  virtual bool editFloats(const char* label, float* values, int count) = 0;
  /// A NUL-terminated UTF-8 buffer of `capacity` bytes.
  virtual bool editText(const char* label, char* buffer, size_t capacity) = 0;
  /// An enum value chosen by name among `type.enumValues`.
  virtual bool editEnum(const char* label, const ValueType& type, int& value) = 0;
  /// Text that cannot be edited (references, asset paths).
  virtual void showText(const char* label, const char* text) = 0;
  /// A foldable group (records, lists): true when open, and then `endGroup` must follow.
  virtual bool beginGroup(const char* label) = 0;
  virtual void endGroup() = 0;
  /// Widgets between these show values that cannot change (changes they report are ignored).
  virtual void beginReadOnly() = 0;
  virtual void endReadOnly() = 0;
  /// Keeps widgets of equal labels apart (list elements, components of one type).
  virtual void pushId(int id) = 0;
  virtual void popId() = 0;
};

/// Longest string an inspector text field edits, in bytes; longer strings are shown read-only.
inline constexpr size_t kMaxEditedText = 255;

/// Shows the value at `value` of `type`; unless `readOnly`, writes the user's change into it. Bools, numbers,
/// strings, vectors, rotations (as Euler degrees), enums by name and records (nested) are editable; lists show
/// their elements read-only; references and asset paths show what they name. Returns whether it changed.
bool EditValue(ValueWidgets& ui, const char* label, const ValueType& type, void* value, bool readOnly = false);
/// The component's enabled flag and public fields (its base types' first) editable, its private state read-only.
/// Returns whether anything changed.
bool EditComponent(ValueWidgets& ui, Component& component);
/// Local position, Euler degrees and scale, editable. Returns whether anything changed.
bool EditTransform(ValueWidgets& ui, Transform& transform);

}  // namespace lb
