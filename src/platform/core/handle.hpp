#pragma once
// Generation-checked handles. Every scene object and component owns one slot in a process-wide table; a `Ref<T>`
// stores the slot and its generation and reads as none once the object is gone (the slot's generation moves on).
// Single-threaded like the rest of the engine.

#include <cstdint>
#include <cstddef>

namespace lb {

struct HandleId {
  uint32_t index = 0;  ///< 0 is never a live slot
  uint32_t generation = 0;
  friend bool operator==(HandleId, HandleId) = default;
  explicit operator bool() const { return index != 0; }
};

class Object;

namespace Handles {
HandleId Create(Object* object);
void Release(HandleId id);
/// The live object behind `id`, or nullptr when it was released.
inline Object* Resolve(HandleId id);
/// Slots in use (a counter for tests and benchmarks).
size_t LiveCount();

namespace detail {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
// The table's storage as plain pointers (constant-initialised, so valid before any static constructor runs):
// resolving is read on every field access of every component and stays inline.
extern Slot* slots;
extern uint32_t slotCount;
}  // namespace detail

inline Object* Resolve(HandleId id) {
  // Slot 0 never holds an object, so index 0 needs no test of its own.
  if (id.index >= detail::slotCount) return nullptr;
  const detail::Slot& s = detail::slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}
}  // namespace Handles

/// Base of everything a handle can point at.
class Object {
 public:
  Object() : _handle(Handles::Create(this)) {}
  virtual ~Object() { Handles::Release(_handle); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  HandleId handle() const { return _handle; }
  /// A new handle for the same object: every Ref made before reads none from now on, as if it had been
  /// destroyed (pools that reuse objects).
  void renewHandle() {
    Handles::Release(_handle);
    _handle = Handles::Create(this);
  }

 private:
  HandleId _handle;
};

/// A weak reference: none when empty or when its object has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : _id(object ? static_cast<const Object*>(object)->handle() : HandleId{}) {}
  /// Rebuilds a reference from a raw id (reflection and cloning); the caller vouches for the type.
  static Ref FromId(HandleId id) {
    Ref r;
    r._id = id;
    return r;
  }

  /// The object, or nullptr. Transient: do not keep the pointer past the current hook.
  T* get() const { return static_cast<T*>(Handles::Resolve(_id)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  HandleId id() const { return _id; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  HandleId _id;
};

}  // namespace lb
