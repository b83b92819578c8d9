#pragma once
// The shared vocabulary for characters: the value record `Character`, the process-wide registry `Characters`
// and the record of one blow, `Hit`.

#include "characters/character_agent.hpp"
#include "platform/core/handle.hpp"
#include "platform/math/math.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lb {

class AIController;
class CharacterMotor;
class GameObject;

/// One character as the rest of the game sees it. Copied by value; its references read as none once the
/// character is gone.
struct Character {
  Ref<GameObject> Object;
  Ref<CharacterMotor> Motor;
  Ref<AIController> AI;  ///< none for the hero
  int Side = 0;          ///< its `CharacterSide`'s `Side`, 0 without one
  bool HasSide = false;  ///< whether the object carries a `CharacterSide`

  /// World position raised along world up by `height`: a fraction of the capsule's scaled height when the object
  /// has a capsule and `height` is non-zero, world units otherwise. Zero vector without an object.
  Vec3 PositionAtHeight(float height) const;
  /// The main camera's viewport point of a world position (x, y 0..1 across the screen, z depth; negative
  /// behind). (0, 0, 0) without a main camera.
  Vec3 ViewportPoint(Vec3 position) const;
  /// `ViewportPoint` of `PositionAtHeight(height)`.
  Vec3 ViewportPoint(float height) const;
  /// Whether a world point is on screen, with a margin `delta` in viewport units (negative narrows), and not
  /// hidden from the main camera behind layer-0 colliders more than half a unit in front of it.
  bool CanSeePosition(Vec3 position, float delta) const;
  /// `CanSeePosition` of `PositionAtHeight(height)`; false without an object.
  bool IsInSight(float height, float delta) const;
  /// Equal `Side`s when both carry a side; otherwise whether both or neither have an AI.
  bool IsSameSide(const Character& other) const;
  /// Whether `AI` refers to a live component.
  bool HasAI() const;
};

/// A lazily walked sequence of the registered characters whose motor is alive, in registration order.
/// Transient: do not register or unregister while walking it.
class AliveCharacters {
 public:
  class iterator {
   public:
    iterator(const Character* at, const Character* end) : _at(at), _end(end) { skipDead(); }
    const Character& operator*() const { return *_at; }
    const Character* operator->() const { return _at; }
    iterator& operator++() {
      ++_at;
      skipDead();
      return *this;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a._at == b._at; }

   private:
    void skipDead();
    const Character* _at;
    const Character* _end;
  };
  AliveCharacters(const Character* begin, const Character* end) : _begin(begin), _end(end) {}
  iterator begin() const { return {_begin, _end}; }
  iterator end() const { return {_end, _end}; }

 private:
  const Character* _begin;
  const Character* _end;
};

/// An allocator whose single elements (the registry map's nodes) go to a free list of their type when freed and
/// come from it first: a character that sleeps and wakes again, or the next level's, allocates nothing. The
/// nodes are never given back; they are as many as the characters ever cached at once.
template <class T>
struct RecyclingAllocator {
  using value_type = T;
  RecyclingAllocator() = default;
  template <class U>
  RecyclingAllocator(const RecyclingAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n == 1 && s_free) return reinterpret_cast<T*>(std::exchange(s_free, s_free->next));
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) {
    static_assert(sizeof(T) >= sizeof(FreeNode) && alignof(T) >= alignof(FreeNode), "a node holds a free link");
    if (n != 1) return ::operator delete(p);
    s_free = ::new (static_cast<void*>(p)) FreeNode{s_free};
  }
  template <class U>
  bool operator==(const RecyclingAllocator<U>&) const { return true; }

 private:
  struct FreeNode {
    FreeNode* next;
  };
  static inline FreeNode* s_free = nullptr;
};

/// The registry of live characters and the hero's record. Process-wide; lives for the whole run.
class Characters {
 public:
  /// The hero's record: set by the first registered motor whose object has a `PlayerController`, then by the
  /// player controller every frame. Never cleared.
  static inline Character MainPlayer;

  /// Adds or refreshes a motor's record (ignored for none).
  static void Register(CharacterAgent* motor);
  /// Removes a motor's cached record and its first list entry; unknown motors change nothing.
  static void Unregister(CharacterAgent* motor);
  /// The cached record of an object, built (and cached, not listed) on first request. An object without a
  /// motor, or none, answers a default record, which is not cached.
  static Character Get(GameObject* object);
  /// A fresh record from a motor's object and components; touches nothing.
  static Character Build(CharacterAgent& motor);
  /// Registered records whose motor is alive. Transient: valid until the next Register/Unregister.
  static AliveCharacters All();

  /// Registered records in registration order, dead ones included (for tests and tools).
  static const std::vector<Character>& list() { return s_list; }
  /// Whether the object has a cached record.
  static bool IsCached(const GameObject* object);

 private:
  struct IdHash {
    // 64 bits whatever size_t is (the browser's is 32).
    size_t operator()(HandleId id) const {
      return std::hash<uint64_t>{}((uint64_t(id.index) << 32) ^ id.generation);
    }
  };
  using Dictionary = std::unordered_map<HandleId, Character, IdHash, std::equal_to<HandleId>,
                                        RecyclingAllocator<std::pair<const HandleId, Character>>>;
  /// Room for a level's characters before the table grows.
  static constexpr size_t kReserved = 256;
  static inline Dictionary s_dictionary = [] {
    Dictionary d;
    d.reserve(kReserved);
    return d;
  }();
  static inline std::vector<Character> s_list = [] {
    std::vector<Character> list;
    list.reserve(kReserved);
    return list;
  }();
};

/// One blow, as carried by the "OnHit" and "OnHitTarget" messages.
struct Hit {
  Vec3 Position{0};              ///< world point where it landed
  Vec3 Normal{0};                ///< direction of the blow there
  float Damage = 0;              ///< health to take away
  Ref<GameObject> Attacker;      ///< the attacking character's object
  float HitPauseDuration = 0;    ///< seconds of real time of the hit pause it asks for
  float HitPauseDelay = 0;       ///< seconds of real time before that pause starts

  Hit() = default;
  Hit(Vec3 position, Vec3 normal, float damage, Ref<GameObject> attacker, float hitPauseDuration,
      float hitPauseDelay)
      : Position(position),
        Normal(normal),
        Damage(damage),
        Attacker(attacker),
        HitPauseDuration(hitPauseDuration),
        HitPauseDelay(hitPauseDelay) {}
};

}  // namespace lb
