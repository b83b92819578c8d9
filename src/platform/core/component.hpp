#pragma once
// Components: behaviour attached to a scene object.
//
// Lifecycle (decided once, here):
// - A component of an active object is created (`Awake`) and enabled (`OnEnable`) at once when it is added or
//   when its object is created; on an inactive object both wait until the object becomes active in hierarchy.
// - `Start` runs once, before the component's first `FixedUpdate`, `Update` or `LateUpdate`, and only if the
//   component is enabled and active then; a component enabled during a phase starts at the next phase boundary.
// - Deactivating the object (or disabling the component) calls `OnDisable`; reactivating calls `OnEnable` again,
//   never `Awake` or `Start` again.
// - Destruction takes effect at the end of the frame: `OnDisable` (if enabled), then `OnDestroy` (if created).
// - Only the per-frame hooks a type overrides put it into the world's per-hook lists.
// - Timed routines belong to the component that started them; they stop when it is destroyed or its object is
//   deactivated, not when only the component is disabled.

#include "platform/core/handle.hpp"
#include "platform/core/message.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"

#include <string_view>

namespace lb {

class GameObject;
class Transform;
class World;
class Collider;
class Routine;
using RoutineId = uint64_t;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  virtual const ComponentType& componentType() const = 0;

  GameObject& gameObject() const { return *_owner; }
  Transform& transform() const;
  World& world() const;
  const Time& time() const;

  /// The own enabled flag (colliders, renderers and behaviours alike).
  bool enabled() const { return _enabled; }
  void setEnabled(bool enabled);
  /// Enabled and on an object active in hierarchy.
  bool isActiveAndEnabled() const;
  bool awoken() const { return _awoken; }

  template <class T>
  T* GetComponent() const;

  /// Starts a timed routine owned by this component; it runs at once up to its first wait.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();
  /// Calls the registered method `name` of this component after `delay` seconds of game time.
  void Invoke(std::string_view name, float delay);
  void CancelInvoke();

  /// Delivers a trigger event to this component's hooks (the physics layer calls these after each step).
  void SendTriggerEnter(Collider& other) { OnTriggerEnter(other); }
  void SendTriggerStay(Collider& other) { OnTriggerStay(other); }
  void SendTriggerExit(Collider& other) { OnTriggerExit(other); }

 protected:
  friend class World;
  friend class GameObject;
  template <class T>
  friend struct ComponentAccess;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnGUI() {}

 private:
  GameObject* _owner = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _hookedUp = false;  ///< in the world's per-hook lists
  bool _pendingStart = false;
  bool _destroyed = false;  ///< destruction requested
  int32_t _hookIndex[4] = {-1, -1, -1, -1};
};

}  // namespace lb

#include "platform/core/game_object.hpp"

namespace lb {
template <class T>
T* Component::GetComponent() const {
  return _owner->GetComponent<T>();
}
}  // namespace lb
