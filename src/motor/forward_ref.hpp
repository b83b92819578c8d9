#pragma once
// A reference to a component whose class lives in a library above the motor (the trail, the action zones).
// It is stored as one handle like every `Ref`, so loading, cloning and the dump treat it as a component
// reference to the type named by `ForwardName<T>`; using it as a `T` needs T's own header.

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"

namespace lb {

template <class T>
struct ForwardName;  ///< specialise with `static constexpr const char* value = "TypeName";`

template <class T>
class ForwardRef {
 public:
  ForwardRef() = default;
  ForwardRef(Component* component) : _id(component ? component->handle() : HandleId{}) {}
  /// The component, or nullptr once it is gone. Transient: do not keep the pointer.
  Component* component() const { return static_cast<Component*>(Handles::Resolve(_id)); }
  /// As its own type; only where T is complete.
  template <class U = T>
  U* get() const {
    return static_cast<U*>(component());
  }
  explicit operator bool() const { return component() != nullptr; }
  HandleId id() const { return _id; }
  friend bool operator==(const ForwardRef& a, const ForwardRef& b) { return a.component() == b.component(); }

 private:
  HandleId _id;
};

template <class T>
const ValueType& describe(TypeTag<ForwardRef<T>>) {
  static const ValueType type = [] {
    ValueType t{ValueKind::ComponentRef, std::string("Ref<") + ForwardName<T>::value + ">"};
    t.copy = &detail::copyValue<ForwardRef<T>>;
    t.componentType = ForwardName<T>::value;
    return t;
  }();
  return type;
}

}  // namespace lb
