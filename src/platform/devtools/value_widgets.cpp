/*
 * Walks reflected values and turns them into widgets: `EditValue` switches on the kind, edits
 * leaves through a copy and recurses into records and lists. `EditComponent` runs the same walk
 * over the fields of a component and its base types, while `EditTransform` uses the transform's
 * getters and setters. The returned flag travels up through the recursion, so a caller learns
 * whether something below it was written.
 */
#include "platform/devtools/value_widgets.hpp"

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/scene/value_io.hpp"

#include <cstdio>
#include <cstring>

namespace lb {

namespace {

// Every leaf edits a copy on the stack and writes back only on a change, so read-only values stay untouched
// whatever the widget reports and a frame that changes nothing writes nothing.
template <class T, class Edit>
bool editCopy(T* field, bool readOnly, Edit&& edit) {
  T copy = *field;
  // The widget is called before `readOnly` is looked at, so a read-only value is still drawn.
  if (!edit(copy) || readOnly) return false;
  *field = copy;
  return true;
}

template <int N>
bool editVector(ValueWidgets& ui, const char* label, float* components, bool readOnly) {
  // The vector kinds pass the address of their x, so this copy relies on the components lying next
  // to each other in memory.
  float copy[N];
  std::memcpy(copy, components, sizeof copy);
  if (!ui.editFloats(label, copy, N) || readOnly) return false;
  std::memcpy(components, copy, sizeof copy);
  return true;
}

void describeReference(const ValueType& type, const void* value, char* out, size_t capacity) {
  // A handle that resolves to nothing reads as "none". Otherwise `type.kind` tells which class the
  // target has, and the static casts below depend on that.
  const Object* target = Handles::Resolve(ReadHandle(value));
  if (!target) {
    std::snprintf(out, capacity, "none");
  } else if (type.kind == ValueKind::ObjectRef) {
    std::snprintf(out, capacity, "%s", static_cast<const GameObject*>(target)->name().c_str());
  } else {
    const auto* c = static_cast<const Component*>(target);
    std::snprintf(out, capacity, "%s on %s", c->componentType().name.c_str(), c->gameObject().name().c_str());
  }
}

// The result is false in any case: the elements are drawn read-only, so nothing below can change
// the list.
bool editList(ValueWidgets& ui, const char* label, const ValueType& type, void* value) {
  size_t count = type.size(value);
  char heading[96];
  std::snprintf(heading, sizeof heading, "%s (%zu)", label, count);
  if (!ui.beginGroup(heading)) return false;
  ui.beginReadOnly();
  for (size_t i = 0; i < count; ++i) {
    char index[24];
    std::snprintf(index, sizeof index, "[%zu]", i);
    // Elements that are records would otherwise share the fixed id of `beginGroup`, and unfolding
    // one would unfold the others.
    ui.pushId(static_cast<int>(i));
    EditValue(ui, index, *type.element, type.at(value, i), true);
    ui.popId();
  }
  ui.endReadOnly();
  ui.endGroup();
  return false;
}

bool editFields(ValueWidgets& ui, const std::vector<FieldInfo>& fields, void* owner, bool readOnly) {
  bool changed = false;
  for (size_t i = 0; i < fields.size(); ++i) {
    ui.pushId(static_cast<int>(i));
    changed |= EditValue(ui, fields[i].name.c_str(), *fields[i].type, fields[i].get(owner), readOnly);
    ui.popId();
  }
  return changed;
}

}  // namespace

bool EditValue(ValueWidgets& ui, const char* label, const ValueType& type, void* value, bool readOnly) {
  switch (type.kind) {
    case ValueKind::Bool:
      return editCopy(static_cast<bool*>(value), readOnly, [&](bool& v) { return ui.editBool(label, v); });
    case ValueKind::Int:
      return editCopy(static_cast<int*>(value), readOnly, [&](int& v) { return ui.editInt(label, v); });
    case ValueKind::Float:
      return editVector<1>(ui, label, static_cast<float*>(value), readOnly);
    case ValueKind::Vec2:
      return editVector<2>(ui, label, &static_cast<Vec2*>(value)->x, readOnly);
    case ValueKind::Vec3:
      return editVector<3>(ui, label, &static_cast<Vec3*>(value)->x, readOnly);
    case ValueKind::Vec4:
      return editVector<4>(ui, label, &static_cast<Vec4*>(value)->x, readOnly);
    case ValueKind::Quat: {
      auto* q = static_cast<Quat*>(value);
      // The angles are worked out from the quaternion afresh and converted back just on a change,
      // so merely showing a rotation adds no rounding error to it.
      Vec3 euler = EulerAngles(*q);
      if (!ui.editFloats(label, &euler.x, 3) || readOnly) return false;
      *q = Euler(euler);
      return true;
    }
    case ValueKind::String: {
      auto* s = static_cast<std::string*>(value);
      // A string of 255 bytes still fits the 256-byte buffer with its NUL. A longer one would
      // overrun it, so it is shown as plain text instead.
      if (s->size() > kMaxEditedText) {
        ui.showText(label, s->c_str());
        return false;
      }
      char buffer[kMaxEditedText + 1];
      std::memcpy(buffer, s->c_str(), s->size() + 1);
      if (!ui.editText(label, buffer, sizeof buffer) || readOnly) return false;
      s->assign(buffer);
      return true;
    }
    case ValueKind::Enum: {
      // The accessors convert between the field's own storage and the int the widget works on, so
      // the field is not cast to int here.
      int v = type.getEnum(value);
      if (!ui.editEnum(label, type, v) || readOnly) return false;
      type.setEnum(value, v);
      return true;
    }
    case ValueKind::Record: {
      if (!ui.beginGroup(label)) return false;
      bool changed = editFields(ui, type.fields, value, readOnly);
      ui.endGroup();
      return changed;
    }
    case ValueKind::List:
      return editList(ui, label, type, value);
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: {
      char text[160];
      describeReference(type, value, text, sizeof text);
      ui.showText(label, text);
      return false;
    }
    case ValueKind::Asset: {
      const auto* asset = static_cast<const AssetPath*>(value);
      ui.showText(label, asset->empty() ? "none" : asset->path.c_str());
      return false;
    }
  }
  return false;
}

bool EditComponent(ValueWidgets& ui, Component& component) {
  bool changed = false;
  bool enabled = component.enabled();
  if (ui.editBool("enabled", enabled)) {
    component.setEnabled(enabled);
    changed = true;
  }
  // Base types first, as the data lists them.
  const ComponentType* chain[8];
  int depth = 0;
  // Runs from the component's own type up to its root, and the depth test keeps it inside the
  // array. For C derived from B derived from A, `chain` holds C, B, A, and the loops below go
  // backwards to show A, B, C.
  for (const ComponentType* t = &component.componentType(); t && depth < 8; t = t->base) chain[depth++] = t;
  // Fields and state both number their entries from 0; the outer ids 0 and 1 keep field 0 apart
  // from state entry 0.
  ui.pushId(0);
  for (int i = depth - 1; i >= 0; --i) changed |= editFields(ui, chain[i]->fields, &component, false);
  ui.popId();
  ui.pushId(1);
  ui.beginReadOnly();
  for (int i = depth - 1; i >= 0; --i) editFields(ui, chain[i]->state, &component, true);
  ui.endReadOnly();
  ui.popId();
  return changed;
}

bool EditTransform(ValueWidgets& ui, Transform& transform) {
  bool changed = false;
  Vec3 position = transform.localPosition();
  if (ui.editFloats("position", &position.x, 3)) {
    transform.setLocalPosition(position);
    changed = true;
  }
  // Position, rotation and scale are set separately, so dragging the position does not send the
  // rotation through its Euler conversion and back.
  Vec3 euler = transform.localEulerAngles();
  if (ui.editFloats("rotation", &euler.x, 3)) {
    transform.setLocalEulerAngles(euler);
    changed = true;
  }
  Vec3 scale = transform.localScale();
  if (ui.editFloats("scale", &scale.x, 3)) {
    transform.setLocalScale(scale);
    changed = true;
  }
  return changed;
}

}  // namespace lb
