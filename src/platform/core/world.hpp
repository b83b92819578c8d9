#pragma once
// The world: every scene object, the frame loop, time, routines, destruction and scene changes.
//
// One frame (`step`), in this order:
//   1. fixed steps while fixed time lags game time: `FixedUpdate` of all, then each service's `fixedStep`
//      (physics and trigger callbacks);
//   2. services' `input` (devices, scripted input, UI presses);
//   3. `Update` of all;
//   4. timed routines and delayed calls that are due;
//   5. services' `animate` (animators posed, root motion measured);
//   6. `LateUpdate` of all;
//   7. services' `render` (3D, UI, immediate-mode labels through `runGuiHooks`);
//   8. end of frame: routines waiting for it, due destructions, then a requested scene load (services hear of it
//      through `sceneLoaded`).
// Hooks may create, destroy, (de)activate objects and request scene loads at any point: lists being walked are
// never changed under the walk (new entries wait for the next pass, removed ones are skipped).

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/layers.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/time.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lb {

class World;

/// An engine subsystem living in a world (physics, animation, input, rendering...), called at fixed points of
/// every frame. Created on first use through `World::service<T>()`.
class WorldService {
 public:
  virtual ~WorldService() = default;
  virtual void fixedStep() {}
  virtual void input() {}
  virtual void animate() {}
  virtual void render() {}
  virtual void endFrame() {}
  /// After a scene has been built, before its first frame (sounds and other assets it names can be made now).
  virtual void sceneLoaded() {}
};

namespace world_detail {
/// A new small number per service type (taken once per type, process-wide).
size_t NextServiceSlot();
template <class T>
size_t serviceSlot() {
  static const size_t slot = NextServiceSlot();
  return slot;
}
}  // namespace world_detail

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world that is stepping, or the last one created (static services such as the hit pause use it).
  static World* current();
  void makeCurrent() { s_current = this; }

  // ---- objects ----
  /// A new active object at the scene root (or under `parent`).
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  /// A new object whose hooks wait until `FinishConstruction` (loaders and cloning fill it in first).
  GameObject* BeginObject(std::string name, GameObject* parent = nullptr);
  /// Ends construction of a tree begun with `BeginObject`: created and enabled hooks run, parent first.
  void FinishConstruction(GameObject* root);
  /// Destroys at the end of the frame, or `delay` game seconds later. Children go with their parent.
  void Destroy(GameObject* object, float delay = 0);
  void Destroy(Component* component, float delay = 0);
  /// Marks a root object (and its tree) to survive scene loads.
  void DontDestroyOnLoad(GameObject* object);
  /// Takes a root object out of the scene: it survives scene loads and is left out of `roots()`, the finds and
  /// the dump (the asset registry keeps its templates under such a holder).
  void HideFromScene(GameObject* root);
  bool isHidden(const GameObject& object) const;

  /// Deep copy of an object tree with every component, through the reflection registry. References that point
  /// inside the copied tree are remapped to the copies; others are kept. The copy keeps the template's own
  /// active flag and is placed at the scene root (or under `parent`).
  GameObject* Clone(GameObject& original, GameObject* parent = nullptr);
  GameObject* Clone(GameObject& original, Vec3 position, Quat rotation);

  /// The first active object with this tag, or nullptr.
  GameObject* FindWithTag(std::string_view tag) const;
  /// Appends every active object with this tag.
  void FindObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  /// An active object by name, or a path from a root ("Canvas/PauseButton").
  GameObject* Find(std::string_view nameOrPath) const;
  /// An object with the given name anywhere, active or not.
  GameObject* FindIncludingInactive(std::string_view name) const;
  /// The scene's roots in creation order (hidden ones, such as the asset registry's templates, are not among them).
  const std::vector<GameObject*>& roots() const { return _roots; }
  /// Calls `fn(GameObject&)` on every object, in the scene or hidden, active or not (scans at a scene load); `fn`
  /// must not create objects.
  template <class Fn>
  void ForEachObject(Fn&& fn) const;
  size_t objectCount() const { return _objectCount; }

  /// Every enabled, active component of type T in the world.
  template <class T>
  void FindComponents(std::vector<T*>& out) const;
  template <class T>
  T* FindComponent() const;

  // ---- frame loop ----
  void setClock(std::unique_ptr<Clock> clock) { _clock = std::move(clock); }
  /// Slows the whole game down (the player's game-speed assist): `step` takes the clock's frame lengths times
  /// `speed` (0.05..1; 1 as designed), real time included.
  void setSpeed(float speed);
  float speed() const { return _speed; }
  /// One frame, its real length from the clock (times `speed`).
  void step();
  void step(int frames);
  /// One frame of the given real length.
  void stepFrame(double realSeconds);
  Time& time() { return _time; }
  const Time& time() const { return _time; }
  void setTimeScale(float scale);
  /// Calls `OnGUI` of every component that has one (the render service does, inside `render`).
  void runGuiHooks();

  // ---- routines and delayed calls ----
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutines(const Component& owner);
  size_t routineCount() const;
  void Invoke(Component& owner, std::string_view method, float delay);
  void CancelInvokes(const Component& owner);

  // ---- scenes ----
  /// Loads a scene by name at the end of the frame through the scene loader, which replaces the current scene
  /// (everything that does not survive scene loads) only when the new one is good.
  void LoadScene(std::string name);
  const std::string& sceneName() const { return _sceneName; }
  void setSceneName(std::string name) { _sceneName = std::move(name); }
  /// How a scene name becomes objects (installed by the scene layer): it calls `UnloadScene` itself once the new
  /// scene is known to be good, then builds it and names it. Returns false when it failed (the old scene stays).
  using SceneLoader = std::function<bool(World&, const std::string& name)>;
  void setSceneLoader(SceneLoader loader) { _sceneLoader = std::move(loader); }
  /// Destroys, at once, everything that does not survive scene loads.
  void UnloadScene();
  /// Tells every service that a scene has just been built (the scene loader calls it).
  void AnnounceSceneLoaded();

  /// Counts re-parentings of objects with a transform watch in their tree: equal values mean no watched object
  /// changed its line of parents in between (physics looks for a collider's body again only after one; effects
  /// moving in and out of their pool do not count).
  uint64_t hierarchyChanges() const { return _hierarchyChanges; }

  LayerMatrix& layers() { return _layers; }
  const LayerMatrix& layers() const { return _layers; }

  void requestQuit() { _quitRequested = true; }
  bool quitRequested() const { return _quitRequested; }

  // ---- services ----
  template <class T>
  T& service();
  template <class T>
  T* findService() const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  // Called by objects, components and transforms as their state changes.
  void objectActivityChanged(GameObject& object, bool nowActive);
  void componentEnabledChanged(Component& component);
  void componentAttached(Component& component);
  void parentChanged(GameObject& object, GameObject* oldParent);

  struct HookList {
    std::vector<Component*> items;
    int walking = 0;
    bool needsCompaction = false;
  };
  struct RoutineEntry;
  struct InvokeEntry;
  struct DelayedDestroy {
    HandleId target;
    double at;
  };

  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void hookUp(Component& c);
  void unhook(Component& c);
  void flushStarts();
  template <class Fn>
  void walk(int hook, Fn&& fn);
  void compact(HookList& list, int hook);
  void runFixedSteps();
  void resumeRoutines(bool endOfFrame);
  void runInvokes();
  void processDestructions();
  void destroyNow(GameObject& object);
  void destroyComponentNow(Component& c);
  void stopRoutinesOf(GameObject& object);
  void removeFromRoots(GameObject& object);

  static inline World* s_current = nullptr;

  std::vector<std::unique_ptr<GameObject>> _objects;  // owns every object; compacted at the end of a frame
  std::vector<GameObject*> _roots;
  std::vector<GameObject*> _hiddenRoots;
  size_t _objectCount = 0;
  size_t _componentCount = 0;
  HookList _hooks[4];
  std::vector<Component*> _startQueue;
  std::vector<Component*> _startBatch;  // kept between frames so that queuing starts allocates nothing
  std::vector<std::unique_ptr<RoutineEntry>> _routines;
  std::vector<std::unique_ptr<RoutineEntry>> _spareRoutines;  // ended ones, for the next starts to reuse
  std::vector<InvokeEntry> _invokes;
  RoutineId _nextRoutineId = 1;
  std::vector<GameObject*> _pendingObjectDestroys;
  std::vector<Component*> _pendingComponentDestroys;
  std::vector<DelayedDestroy> _delayedDestroys;
  std::string _sceneName;
  std::string _pendingScene;
  bool _hasPendingScene = false;
  SceneLoader _sceneLoader;
  Time _time;
  std::unique_ptr<Clock> _clock;
  float _speed = 1;
  LayerMatrix _layers;
  bool _quitRequested = false;
  uint64_t _hierarchyChanges = 0;
  // In creation order (the order their hooks run in), and by type slot: a lookup is read per call of a component
  // that needs its service, many times per character per frame.
  std::vector<std::pair<size_t, std::unique_ptr<WorldService>>> _services;
  std::vector<WorldService*> _serviceBySlot;
};

template <class T>
T& World::service() {
  if (T* s = findService<T>()) return *s;
  auto owned = std::make_unique<T>(*this);
  T* raw = owned.get();
  const size_t slot = world_detail::serviceSlot<T>();
  if (slot >= _serviceBySlot.size()) _serviceBySlot.resize(slot + 1, nullptr);
  _serviceBySlot[slot] = raw;
  _services.emplace_back(slot, std::move(owned));
  return *raw;
}

template <class T>
T* World::findService() const {
  const size_t slot = world_detail::serviceSlot<T>();
  return slot < _serviceBySlot.size() ? static_cast<T*>(_serviceBySlot[slot]) : nullptr;
}

template <class Fn>
void World::ForEachObject(Fn&& fn) const {
  for (const auto& o : _objects)
    if (o && !o->isDestroyed()) fn(*o);
}

template <class T>
void World::FindComponents(std::vector<T*>& out) const {
  for (const auto& o : _objects)
    if (o && o->activeInHierarchy() && !o->isDestroyed())
      for (const auto& c : o->components())
        if (c->enabled())
          if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* World::FindComponent() const {
  for (const auto& o : _objects)
    if (o && o->activeInHierarchy() && !o->isDestroyed())
      for (const auto& c : o->components())
        if (c->enabled())
          if (T* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

}  // namespace lb
