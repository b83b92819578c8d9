#pragma once
// Scene objects and their transforms.
//
// Order of hooks across a tree (decided once, here): activation and deactivation walk the tree parent first,
// and each object's components in the order they were added; destruction does the same.
// Active in hierarchy = the own active flag and every parent's.

#include "platform/core/handle.hpp"
#include "platform/core/message.hpp"
#include "platform/math/math.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

class Component;
class GameObject;
class World;

/// A service's mark on a transform it mirrors (the physics world's bodies and colliders): while linked, every
/// change of the transform's world pose (its own or through a parent) puts the watch into `queue` unless it is
/// there already, so the service visits what moved instead of scanning everything it keeps. The transform need
/// not be read in between: a change finds the watches below it whether their world matrices are stale or not.
struct TransformWatch {
  std::vector<TransformWatch*>* queue = nullptr;  ///< set before linking
  TransformWatch* next = nullptr;                 ///< the next watch on the same transform
  uint32_t slot = 0;                              ///< its place in `queue` while queued
  bool queued = false;
  /// Takes it out of its queue (its slot reads nullptr from then on). O(1).
  void dequeue() {
    if (queued) (*queue)[slot] = nullptr;
    queued = false;
  }
};

/// Position, rotation and scale of a scene object relative to its parent, with cached world values; it also
/// holds the object's place in the tree (parent and children).
class alignas(64) Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(&owner) {}

  GameObject& gameObject() const { return *_owner; }

  Vec3 localPosition() const { return _localPosition; }
  Quat localRotation() const { return _localRotation; }
  Vec3 localScale() const { return _localScale; }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);
  void setLocalScale(Vec3 s);
  /// Both at once: the subtree is marked changed once (animators posing bones).
  void setLocalPositionAndRotation(Vec3 p, Quat q);
  /// For posing many transforms of one tree at once (an animator's skeleton): these set the local pose without
  /// passing the change on; `announceChange` then passes it on as any setter would, and one call on a transform
  /// serves every silent change below it too. Until it is called, world values here and below read stale.
  void setLocalPositionSilently(Vec3 p) { _localPosition = p; }
  void setLocalRotationSilently(Quat q) { _localRotation = glm::normalize(q); }
  void announceChange() { markDirty(); }
  Vec3 localEulerAngles() const;
  void setLocalEulerAngles(Vec3 degrees);

  Vec3 position() const;
  Quat rotation() const;
  /// Approximate world scale (exact without rotated non-uniform parents).
  Vec3 lossyScale() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  void setPositionAndRotation(Vec3 p, Quat q);
  Vec3 eulerAngles() const;
  void setEulerAngles(Vec3 degrees);

  Vec3 forward() const;  ///< world direction of local +Z
  Vec3 right() const;    ///< world direction of local +X
  Vec3 up() const;       ///< world direction of local +Y

  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  /// Rotation only.
  Vec3 TransformDirection(Vec3 local) const;
  Vec3 InverseTransformDirection(Vec3 world) const;
  /// Rotation and scale.
  Vec3 TransformVector(Vec3 local) const;
  Vec3 InverseTransformVector(Vec3 world) const;
  void Translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }

  Transform* parent() const { return _parent; }
  /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local one. Null = scene root.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const;
  /// Room for `count` children before the list grows (for a pool that parents its copies here in play).
  void reserveChildren(size_t count);
  Transform* GetChild(size_t index) const;
  /// A descendant by name or by a path of names ("Armature/Hips"); nullptr when there is none.
  Transform* Find(std::string_view path) const;
  /// A descendant at any depth with this name, depth first.
  Transform* FindDeep(std::string_view name) const;
  bool IsChildOf(const Transform& ancestor) const;
  Transform* root() const;

  /// Grows when this transform's world pose changes (also through its parents) after it was last read, and on
  /// every such change while a watch is linked to it: compare with a value kept when the pose was read to learn
  /// whether it moved since.
  uint64_t version() const { return _version; }

  /// Links a watch (see TransformWatch); unlink it before either goes away.
  void addWatch(TransformWatch& watch);
  /// Unlinks and dequeues a watch.
  void removeWatch(TransformWatch& watch);
  /// Whether a watch is linked here or anywhere below.
  bool watched() const { return _watch || _watchesBelow; }

 private:
  friend class GameObject;
  friend class World;
  void markDirty();
  void updateWorld() const;
  /// Watches linked here and below.
  uint32_t watchCount() const;
  /// Adds `count` (may be negative) to the watches-below count of every transform above this one.
  void countWatchesAbove(int64_t count);
  /// Brings the bit of one child (or of every child) in `_watchedChildren` up to date.
  void refreshWatchedChild(const Transform& child);
  void refreshWatchedChildren();
  void setWatchedChild(size_t index, bool watched);
  /// The walk through a stale subtree: only the children that lead to watches.
  void markWatchedChildren();

  // Laid out by who reads what, one cache line each (a crowd's thousands of transforms do not stay in cache
  // between the phases of a frame, so every line a walk touches is a miss):
  //   1. a change walking the tree: the children, the watch marks, the version and the dirty flag;
  //   2. the local pose and the parent (posing, working out world values, the chain up to a body);
  //   3. the world matrix;  4. the world rotation.
  static constexpr uint64_t kScanChildren = uint64_t{1} << 63;  ///< a watched child past the 63rd: look at all
  std::vector<GameObject*> _children;
  uint64_t _watchedChildren = 0;        ///< bit i: child i leads to a watch
  GameObject* _watchedChild = nullptr;  ///< the child that does when only one does (the way down a skeleton)
  uint64_t _version = 1;
  TransformWatch* _watch = nullptr;
  uint32_t _watchesBelow = 0;  ///< watches linked to descendants (not to this transform)
  mutable bool _dirty = true;

  alignas(64) Transform* _parent = nullptr;
  GameObject* _owner;
  Vec3 _localPosition{0};
  Quat _localRotation{1, 0, 0, 0};
  Vec3 _localScale{1};

  alignas(64) mutable Mat4 _localToWorld{1};
  alignas(64) mutable Quat _worldRotation{1, 0, 0, 0};
};

class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  World& world() const { return *_world; }
  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }

  const std::string& name() const { return _name; }
  void setName(std::string name) { _name = std::move(name); }
  const std::string& tag() const { return _tag; }
  void setTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int layer() const { return _layer; }
  /// 0..31; other values are clamped.
  void setLayer(int layer);
  /// The id this object had in its scene or prefab file (empty for objects made in code).
  const std::string& dataId() const { return _dataId; }
  void setDataId(std::string id) { _dataId = std::move(id); }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  /// Adds a component of type T; on an active object it is created and enabled at once.
  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  /// Adds a component made by the reflection registry.
  Component* AddComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }
  /// The first component of type T (or derived), or nullptr. Destroyed-pending components still count.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components)
      if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : _components)
      if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  /// Self first, then descendants depth first; only active objects unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false);
  /// Self, then each parent up to the root.
  template <class T>
  T* GetComponentInParent();
  Component* GetComponentByName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
  /// Grows whenever a component is added to or removed from this object: a companion looked up by type and kept
  /// as a plain pointer stays right while this value does.
  uint32_t componentChanges() const { return _componentChanges; }

  /// Calls the method `name` on every component of this object when it is active in hierarchy.
  void SendMessage(std::string_view name, const MessageArg& arg = {}, bool requireReceiver = false);

  bool isDestroyed() const { return _destroyed; }
  bool survivesSceneLoads() const { return _dontDestroyOnLoad; }

 private:
  friend class World;
  friend class Transform;
  Component* attach(std::unique_ptr<Component> component);
  void refreshActive(bool parentActive);
  GameObject* parentObject() const { return _transform._parent ? _transform._parent->_owner : nullptr; }
  std::vector<GameObject*>& children() { return _transform._children; }

  // What components read of their object every frame (world, time, activity, companions) shares the line after
  // the handle; names and the transform's lines follow.
  World* _world;
  std::vector<std::unique_ptr<Component>> _components;
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _destroyed = false;
  bool _dontDestroyOnLoad = false;
  bool _constructing = false;  ///< being built by a loader or a clone: activation waits
  uint32_t _componentChanges = 0;
  size_t _worldIndex = 0;  ///< slot in the world's object list
  std::string _name;
  std::string _tag = "Untagged";
  std::string _dataId;
  Transform _transform;  // also the tree: parent and children
};

/// "Hero/Sword": an object's names from its root down, for messages and dumps.
std::string ObjectPath(const GameObject& object);

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) {
  if (!includeInactive && !_activeInHierarchy) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (GameObject* child : _transform._children)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() {
  for (GameObject* o = this; o; o = o->parentObject())
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace lb
