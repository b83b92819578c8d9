#pragma once
// Reflection: one description per value type (numbers, strings, vectors, enums, records, lists, references,
// asset paths) and one registry entry per component type (name, factory, public fields, read-only state fields,
// methods). Scene loading, cloning, the state dump, the inspector, button bindings and named messages all read
// this one registry.
//
//   // in a component's .cpp
//   LB_REGISTER_COMPONENT(Weapon) {
//     type.field("Attack", &Weapon::Attack);
//     type.state("_isAttacking", &Weapon::_isAttacking);
//     type.method<&Weapon::OnHitTarget>("OnHitTarget");
//   }
//
//   // for a record used in fields
//   LB_DESCRIBE_RECORD(WalkSettings, r) { r.field("Speed", &WalkSettings::Speed); }
//   LB_DESCRIBE_ENUM(CharacterDirection, {{"Right", 0}, {"Left", 1}});

#include "platform/core/handle.hpp"
#include "platform/core/message.hpp"
#include "platform/math/math.hpp"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace lb {

class Component;
class DataCheck;
class GameObject;

/// A path to a file under the assets root ("prefabs/dust.json"); empty means none.
struct AssetPath {
  std::string path;
  bool empty() const { return path.empty(); }
  friend bool operator==(const AssetPath&, const AssetPath&) = default;
};

enum class ValueKind { Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Enum, Record, List, ObjectRef, ComponentRef, Asset };

struct ValueType;

/// A field of a record or component. For components `owner` is the `Component*` of the instance.
struct FieldInfo {
  std::string name;
  const ValueType* type = nullptr;
  void* (*access)(void* owner, const FieldInfo& self) = nullptr;  ///< address of the field inside its owner
  size_t offset = 0;                                              ///< used by `access`
  std::string assetKind;  ///< an asset path (or a list of them): the kind of file it names ("sound"...); see asset_kinds.hpp
  void* get(void* owner) const { return access(owner, *this); }
  const void* get(const void* owner) const { return access(const_cast<void*>(owner), *this); }
};

struct ValueType {
  ValueType(ValueKind k, std::string n) : kind(k), name(std::move(n)) {}
  ValueKind kind;
  std::string name;
  void (*copy)(void* dst, const void* src) = nullptr;
  // Enum
  std::vector<std::pair<std::string, int>> enumValues;
  int (*getEnum)(const void*) = nullptr;
  void (*setEnum)(void*, int) = nullptr;
  // Record
  std::vector<FieldInfo> fields;
  // List
  const ValueType* element = nullptr;
  size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, size_t) = nullptr;
  void* (*at)(void*, size_t) = nullptr;
  // ComponentRef: the registered component type name it points at
  std::string componentType;

  const FieldInfo* findField(std::string_view fieldName) const;
  /// The name of an enum value, or an empty string when it has none.
  std::string enumName(int value) const;
};

template <class T>
struct TypeTag {};

// Built-in descriptions; records and enums add overloads of `describe` in their own namespace.
const ValueType& describe(TypeTag<bool>);
const ValueType& describe(TypeTag<int>);
const ValueType& describe(TypeTag<float>);
const ValueType& describe(TypeTag<std::string>);
const ValueType& describe(TypeTag<Vec2>);
const ValueType& describe(TypeTag<Vec3>);
const ValueType& describe(TypeTag<Vec4>);
const ValueType& describe(TypeTag<Quat>);
const ValueType& describe(TypeTag<AssetPath>);
const ValueType& describe(TypeTag<Ref<GameObject>>);

template <class T>
const ValueType& typeOf();

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

template <class Owner, class M>
void* accessMember(void* owner, const FieldInfo& f) {
  return static_cast<char*>(owner) + f.offset;
}

template <class Owner>
const Owner* probe() {
  // Offsets are measured on raw storage: only addresses are taken, nothing is read or constructed.
  alignas(Owner) static unsigned char storage[sizeof(Owner)];
  return reinterpret_cast<const Owner*>(storage);
}

template <class Owner, class M>
size_t offsetOf(M Owner::*member) {
  const Owner* p = probe<Owner>();
  return static_cast<size_t>(reinterpret_cast<const char*>(&(p->*member)) - reinterpret_cast<const char*>(p));
}

/// Where the `Base` subobject sits inside `Owner`.
template <class Owner, class Base>
size_t baseOffset() {
  const Owner* p = probe<Owner>();
  return static_cast<size_t>(reinterpret_cast<const char*>(static_cast<const Base*>(p)) -
                             reinterpret_cast<const char*>(p));
}

template <class T>
void copyValue(void* dst, const void* src) {
  *static_cast<T*>(dst) = *static_cast<const T*>(src);
}

}  // namespace detail

template <class T>
const ValueType& describeList() {
  using E = typename detail::IsVector<T>::Element;
  static const ValueType type = [] {
    ValueType t{ValueKind::List, "List<" + typeOf<E>().name + ">"};
    t.copy = &detail::copyValue<T>;
    t.element = &typeOf<E>();
    t.size = [](const void* v) { return static_cast<const T*>(v)->size(); };
    t.resize = [](void* v, size_t n) { static_cast<T*>(v)->resize(n); };
    t.at = [](void* v, size_t i) -> void* { return &(*static_cast<T*>(v))[i]; };
    return t;
  }();
  return type;
}

template <class C>
const ValueType& describeComponentRef();

template <class T>
const ValueType& typeOf() {
  if constexpr (detail::IsVector<T>::value) {
    return describeList<T>();
  } else if constexpr (detail::IsRef<T>::value && !std::is_same_v<T, Ref<GameObject>>) {
    return describeComponentRef<typename detail::IsRef<T>::Target>();
  } else {
    return describe(TypeTag<T>{});
  }
}

/// Builds the field list of a record or component type.
/// Builds the field list of a record or component type. Offsets are taken from the record's start, or for a
/// component from its `Component` base (so fields read the same through any base pointer).
template <class Owner>
class FieldListBuilder {
 public:
  explicit FieldListBuilder(std::vector<FieldInfo>& out, size_t baseOffset = 0) : _out(out), _base(baseOffset) {}
  template <class M>
  FieldListBuilder& field(std::string name, M Owner::*member, std::string assetKind = {}) {
    FieldInfo f;
    f.name = std::move(name);
    f.assetKind = std::move(assetKind);
    f.type = &typeOf<M>();
    f.offset = detail::offsetOf(member) - _base;
    f.access = &detail::accessMember<Owner, M>;
    _out.push_back(std::move(f));
    return *this;
  }

 private:
  std::vector<FieldInfo>& _out;
  size_t _base;
};

#define LB_DESCRIBE_RECORD(RecordType, builder)                                     \
  void lbDescribeFields_##RecordType(::lb::FieldListBuilder<RecordType>& builder);      \
  const ::lb::ValueType& describe(::lb::TypeTag<RecordType>) {                      \
    static const ::lb::ValueType type = [] {                                    \
      ::lb::ValueType t{::lb::ValueKind::Record, #RecordType};                      \
      t.copy = &::lb::detail::copyValue<RecordType>;                                \
      ::lb::FieldListBuilder<RecordType> b(t.fields);                               \
      lbDescribeFields_##RecordType(b);                                             \
      return t;                                                                 \
    }();                                                                        \
    return type;                                                                \
  }                                                                             \
  void lbDescribeFields_##RecordType(::lb::FieldListBuilder<RecordType>& builder)

/// Declares, next to a record, that it has a description (defined with LB_DESCRIBE_RECORD in a .cpp).
#define LB_RECORD_TYPE(RecordType) const ::lb::ValueType& describe(::lb::TypeTag<RecordType>)

/// Describes an enumeration stored as an int; use in a header, in the enum's namespace.
#define LB_DESCRIBE_ENUM(EnumType, ...)                                                              \
  inline const ::lb::ValueType& describe(::lb::TypeTag<EnumType>) {                                  \
    static const ::lb::ValueType type = [] {                                                     \
      ::lb::ValueType t{::lb::ValueKind::Enum, #EnumType};                                           \
      t.copy = &::lb::detail::copyValue<EnumType>;                                                   \
      t.enumValues = std::vector<std::pair<std::string, int>> __VA_ARGS__;                       \
      t.getEnum = [](const void* v) { return static_cast<int>(*static_cast<const EnumType*>(v)); };  \
      t.setEnum = [](void* v, int i) { *static_cast<EnumType*>(v) = static_cast<EnumType>(i); };         \
      return t;                                                                                  \
    }();                                                                                         \
    return type;                                                                                 \
  }

// ---- component types -------------------------------------------------------------------------------------------

/// One method callable by name: named messages, delayed calls and UI button bindings.
struct MethodInfo {
  std::string name;
  void (*call)(Component& self, const MessageArg& arg) = nullptr;
};

/// Which per-frame hooks a type overrides; only those get the component into the world's per-hook lists.
enum HookBits : unsigned {
  kHookUpdate = 1u << 0,
  kHookLateUpdate = 1u << 1,
  kHookFixedUpdate = 1u << 2,
  kHookOnGUI = 1u << 3,
  kHookTriggers = 1u << 4,
};

struct ComponentType {
  std::string name;
  const std::type_info* cppType = nullptr;
  const ComponentType* base = nullptr;
  std::function<std::unique_ptr<Component>()> factory;
  unsigned hooks = 0;
  std::vector<FieldInfo> fields;  ///< public: data, clone, dump "fields"
  std::vector<FieldInfo> state;   ///< private: dump "state" only
  std::vector<MethodInfo> methods;
  /// Registered names of the companions this type cannot run without on its object (by name: they may live in
  /// libraries this one does not see). The scene checker refuses an object that lacks one.
  std::vector<std::string> needs;
  /// Whether a component can be added from data (engine-internal types may say no).
  bool creatable = true;
  /// One per object is meant: the scene checker warns about a second copy.
  bool single = false;
  /// Judges what the component's fields name, in a scene built for `--check` (data_check.hpp); null: nothing to do.
  void (*check)(const Component& self, DataCheck& check) = nullptr;
  /// Called by the scene loader once every field of the object's components is read from data, before any hook
  /// (active or not), for a type whose fields set its companions' fields; clones copy the result instead.
  void (*loaded)(Component&) = nullptr;

  const FieldInfo* findField(std::string_view fieldName) const;  ///< own or a base's
  const MethodInfo* findMethod(std::string_view methodName) const;
  bool isA(const ComponentType& other) const;
};

/// For a component of type `owner` on the object `objectName` whose components have `types`: the error naming what
/// it lacks ("CharacterMotor on \"Hero\" needs a CapsuleCollider, a Rigidbody and an Animator (missing: Animator)"),
/// or an empty string when every companion is there.
std::string MissingCompanions(const ComponentType& owner, std::string_view objectName,
                              const std::vector<const ComponentType*>& types);

/// Every registered component type, by name.
namespace ComponentRegistry {
const ComponentType* Find(std::string_view name);
const ComponentType* Find(const std::type_info& type);
const std::vector<const ComponentType*>& All();
void Add(std::unique_ptr<ComponentType> type);
}  // namespace ComponentRegistry

template <class C>
const ValueType& describeComponentRef() {
  static const ValueType type = [] {
    ValueType t{ValueKind::ComponentRef, std::string("Ref<") + C::kTypeName + ">"};
    t.copy = &detail::copyValue<Ref<C>>;
    t.componentType = C::kTypeName;
    return t;
  }();
  return type;
}

namespace detail {
template <class T, auto Method>
void callMethod(Component& self, const MessageArg& arg);
}

template <class T>
struct ComponentAccess;

template <class T>
class ComponentTypeBuilder {
 public:
  explicit ComponentTypeBuilder(ComponentType& t) : _t(t) {}
  /// A public field: read from data, copied by clones, dumped under "fields". Read through `Component*`.
  /// An asset path field may name the kind of file it takes ("sound", "controller"): data checks read it as one.
  template <class M>
  ComponentTypeBuilder& field(std::string name, M T::*member, std::string assetKind = {}) {
    FieldListBuilder<T>(_t.fields, detail::baseOffset<T, Component>()).field(std::move(name), member,
                                                                             std::move(assetKind));
    return *this;
  }
  /// A private state field: dumped under "state", never set from data or copied.
  template <class M>
  ComponentTypeBuilder& state(std::string name, M T::*member) {
    FieldListBuilder<T>(_t.state, detail::baseOffset<T, Component>()).field(std::move(name), member);
    return *this;
  }
  /// Registers a method for messages, delayed calls and buttons. Signatures: (), (float), (Vec3),
  /// (GameObject*), or (const Record&).
  template <auto Method>
  ComponentTypeBuilder& method(std::string name) {
    _t.methods.push_back({std::move(name), &detail::callMethod<T, Method>});
    return *this;
  }
  /// Inherit the fields and methods of a registered base type.
  template <class Base>
  ComponentTypeBuilder& base() {
    _t.base = ComponentRegistry::Find(typeid(Base));
    return *this;
  }
  /// Companions, by registered name, that must be on the same object.
  ComponentTypeBuilder& needs(std::initializer_list<const char*> typeNames) {
    for (const char* name : typeNames) _t.needs.emplace_back(name);
    return *this;
  }
  ComponentTypeBuilder& single() {
    _t.single = true;
    return *this;
  }
  /// The data check hook: a const method (DataCheck&) of T, or of a base of T, run by `--check`.
  template <auto Method>
  ComponentTypeBuilder& check() {
    _t.check = [](const Component& self, DataCheck& check) { (static_cast<const T&>(self).*Method)(check); };
    return *this;
  }
  /// `Method` (no arguments) runs when the loader has read the object's fields from data (see `loaded`).
  template <auto Method>
  ComponentTypeBuilder& whenLoaded() {
    _t.loaded = [](Component& c) { (static_cast<T&>(c).*Method)(); };
    return *this;
  }
  ComponentTypeBuilder& notCreatable() {
    _t.creatable = false;
    return *this;
  }

 private:
  ComponentType& _t;
};

void reportBadMessageArgument(const Component& self, std::string_view expected);

namespace detail {
template <class M>
struct MethodArg;
template <class C, class R, class A>
struct MethodArg<R (C::*)(A)> {
  using type = A;
};

template <class T, auto Method>
void callMethod(Component& c, const MessageArg& arg) {
  T& self = static_cast<T&>(c);
  using M = decltype(Method);
  if constexpr (std::is_invocable_v<M, T&>) {
    (self.*Method)();
  } else {
    using Arg = std::remove_cvref_t<typename MethodArg<M>::type>;
    if constexpr (std::is_same_v<Arg, float>) {
      if (arg.kind == MessageArg::Kind::Float) (self.*Method)(arg.number);
      else reportBadMessageArgument(c, "a number");
    } else if constexpr (std::is_same_v<Arg, Vec3>) {
      if (arg.kind == MessageArg::Kind::Vector3) (self.*Method)(arg.vector);
      else reportBadMessageArgument(c, "a 3D vector");
    } else if constexpr (std::is_same_v<Arg, GameObject*>) {
      if (arg.kind == MessageArg::Kind::Object) (self.*Method)(arg.object.get());
      else reportBadMessageArgument(c, "a scene object");
    } else {
      if (const Arg* record = arg.as<Arg>()) (self.*Method)(*record);
      else reportBadMessageArgument(c, typeid(Arg).name());
    }
  }
}
}  // namespace detail

/// The registration access point of component type T; T befriends it through LB_COMPONENT.
template <class T>
struct ComponentAccess {
  static void describe(ComponentTypeBuilder<T>& type) { T::lbDescribe(type); }
  static unsigned hooks();
  static inline const ComponentType* registered = nullptr;
};

class Collider;

template <class T>
unsigned ComponentAccess<T>::hooks() {
  unsigned h = 0;
  if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= kHookUpdate;
  if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= kHookLateUpdate;
  if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= kHookFixedUpdate;
  if (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) h |= kHookOnGUI;
  if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)> ||
      !std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)> ||
      !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>)
    h |= kHookTriggers;
  return h;
}

/// Registers component type T at static-initialisation time.
template <class T>
struct ComponentRegistrar {
  ComponentRegistrar() {
    auto t = std::make_unique<ComponentType>();
    t->name = T::kTypeName;
    t->cppType = &typeid(T);
    t->factory = [] { return std::unique_ptr<Component>(new T()); };
    t->hooks = ComponentAccess<T>::hooks();
    ComponentTypeBuilder<T> builder(*t);
    ComponentAccess<T>::describe(builder);
    ComponentAccess<T>::registered = t.get();
    ComponentRegistry::Add(std::move(t));
  }
};

/// Put first in a component class body: its registered name, its type query and access for registration.
#define LB_COMPONENT(T)                                                 \
 public:                                                                \
  static constexpr const char* kTypeName = #T;                          \
  const ::lb::ComponentType& componentType() const override;            \
                                                                        \
 private:                                                               \
  friend struct ::lb::ComponentAccess<T>;                               \
  static void lbDescribe(::lb::ComponentTypeBuilder<T>& type);

/// In the component's .cpp, in the component's namespace: describes its fields, state and methods.
#define LB_REGISTER_COMPONENT(T)                                                                       \
  const ::lb::ComponentType& T::componentType() const { return *::lb::ComponentAccess<T>::registered; } \
  static const ::lb::ComponentRegistrar<T> lbRegistrar_##T;                                            \
  void T::lbDescribe([[maybe_unused]] ::lb::ComponentTypeBuilder<T>& type)

}  // namespace lb
