/*
 * Holds the descriptions of the built-in value types, the process-wide list of component types and
 * the lookups over them. Registrars add their types during static initialisation, so the lists and
 * descriptions are function-local statics that exist from their first use. Field and method
 * lookups climb from a type to its bases, and the text helpers at the end word errors about
 * missing companions and mismatched message arguments.
 */
#include "platform/core/reflection.hpp"

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"

#include <algorithm>

namespace lb {

const FieldInfo* ValueType::findField(std::string_view fieldName) const {
  for (const FieldInfo& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

std::string ValueType::enumName(int value) const {
  // When two names share a value, the first one listed is returned.
  for (const auto& [name, v] : enumValues)
    if (v == value) return name;
  return {};
}

namespace {
template <class T>
ValueType makeBuiltin(ValueKind kind, const char* name) {
  // Only the copy function is filled in; the enum, record and list members keep their empty
  // defaults.
  ValueType t{kind, name};
  t.copy = &detail::copyValue<T>;
  return t;
}
}  // namespace

#define LB_BUILTIN(T, Kind, Name)                                 \
  const ValueType& describe(TypeTag<T>) {                         \
    static const ValueType type = makeBuiltin<T>(Kind, Name);     \
    return type;                                                  \
  }
LB_BUILTIN(bool, ValueKind::Bool, "bool")
LB_BUILTIN(int, ValueKind::Int, "int")
LB_BUILTIN(float, ValueKind::Float, "float")
LB_BUILTIN(std::string, ValueKind::String, "string")
LB_BUILTIN(Vec2, ValueKind::Vec2, "Vector2")
LB_BUILTIN(Vec3, ValueKind::Vec3, "Vector3")
LB_BUILTIN(Vec4, ValueKind::Vec4, "Vector4")
LB_BUILTIN(Quat, ValueKind::Quat, "Quaternion")
LB_BUILTIN(AssetPath, ValueKind::Asset, "Asset")
LB_BUILTIN(Ref<GameObject>, ValueKind::ObjectRef, "GameObject")
#undef LB_BUILTIN

const FieldInfo* ComponentType::findField(std::string_view fieldName) const {
  // The type's own fields come before its base's, so a derived field hides a base field of the
  // same name.
  for (const ComponentType* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const MethodInfo* ComponentType::findMethod(std::string_view methodName) const {
  for (const ComponentType* t = this; t; t = t->base)
    for (const MethodInfo& m : t->methods)
      if (m.name == methodName) return &m;
  return nullptr;
}

bool ComponentType::isA(const ComponentType& other) const {
  // Types are compared by address, and the walk starts at the type itself, so a type is also its
  // own kind.
  for (const ComponentType* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

namespace {
// Owns the types; each has its own heap block, so pointers to it stay valid when the vector grows.
std::vector<std::unique_ptr<ComponentType>>& owned() {
  static std::vector<std::unique_ptr<ComponentType>> types;
  return types;
}
std::vector<const ComponentType*>& all() {
  static std::vector<const ComponentType*> types;
  return types;
}
}  // namespace

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  for (const ComponentType* t : all())
    if (t->name == name) return t;
  return nullptr;
}

// ComponentTypeBuilder::base calls this during registration, so the base must have been added
// before the derived type; otherwise its base link stays null.
const ComponentType* ComponentRegistry::Find(const std::type_info& type) {
  for (const ComponentType* t : all())
    if (*t->cppType == type) return t;
  return nullptr;
}

const std::vector<const ComponentType*>& ComponentRegistry::All() { return all(); }

void ComponentRegistry::Add(std::unique_ptr<ComponentType> type) {
  // The raw pointer is taken first because the move below leaves `type` empty.
  all().push_back(type.get());
  owned().push_back(std::move(type));
}

std::string MissingCompanions(const ComponentType& owner, std::string_view objectName,
                              const std::vector<const ComponentType*>& types) {
  auto has = [&](std::string_view name) {
    // A base's name counts too, so a need for a general type is met by a type derived from it.
    for (const ComponentType* t : types)
      for (const ComponentType* b = t; b; b = b->base)
        if (b->name == name) return true;
    return false;
  };
  auto withArticle = [](const std::string& name) {
    bool vowel = std::string_view("AEIOU").find(name.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + name;
  };
  std::string missing, wanted;
  for (size_t i = 0; i < owner.needs.size(); ++i) {
    const std::string& need = owner.needs[i];
    // Lists every need, present or not. With three, the separators are none, ", " and " and ",
    // giving "an A, a B and a C".
    wanted += (i == 0 ? "" : i + 1 == owner.needs.size() ? " and " : ", ") + withArticle(need);
    if (!has(need)) missing += (missing.empty() ? "" : ", ") + need;
  }
  if (missing.empty()) return {};
  return owner.name + " on \"" + std::string(objectName) + "\" needs " + wanted + " (missing: " + missing + ")";
}

// Called by callMethod in place of the method when the argument's kind or record type does not
// match.
void reportBadMessageArgument(const Component& self, std::string_view expected) {
  Log::Error(std::string("message to ") + self.componentType().name + " on \"" + self.gameObject().name() +
             "\" expects " + std::string(expected));
}

}  // namespace lb
