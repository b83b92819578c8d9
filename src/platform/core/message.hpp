#pragma once
// The argument of a named message: none, a float, a 3D vector, a scene object, or a game record passed by
// reference for the length of the call (records are never copied or allocated by the messaging).

#include "platform/core/handle.hpp"
#include "platform/math/math.hpp"

#include <typeinfo>

namespace lb {

class GameObject;

struct MessageArg {
  enum class Kind { None, Float, Vector3, Object, Record };
  Kind kind = Kind::None;
  float number = 0;
  Vec3 vector{0};
  Ref<GameObject> object;
  const void* record = nullptr;
  const std::type_info* recordType = nullptr;

  MessageArg() = default;
  MessageArg(float f) : kind(Kind::Float), number(f) {}
  MessageArg(Vec3 v) : kind(Kind::Vector3), vector(v) {}
  MessageArg(GameObject* o);
  MessageArg(Ref<GameObject> o) : kind(Kind::Object), object(o) {}
  /// A record argument; `value` must outlive the send.
  template <class T>
  static MessageArg Of(const T& value) {
    MessageArg a;
    a.kind = Kind::Record;
    a.record = &value;
    a.recordType = &typeid(T);
    return a;
  }
  template <class T>
  const T* as() const {
    return kind == Kind::Record && *recordType == typeid(T) ? static_cast<const T*>(record) : nullptr;
  }
};

}  // namespace lb
