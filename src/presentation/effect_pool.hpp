#pragma once
// Pools of short-lived effects, one per template object (a WorldService: `world.service<EffectPool>()`). A
// spawned effect is a copy of its template standing at the scene root, active, until its lifetime is over; then
// it leaves the scene at the end of that frame, exactly when a destroyed one would, and waits, inactive and
// hidden, for its next spawn. So a steady stream of dust, sparks and swings makes no objects once each pool holds
// its working size.
//
// What a script sees is what it would see of a fresh clone destroyed after its lifetime: the same name, place,
// rotation and scale, fresh transforms below it, its components enabled again (OnEnable, but not Awake or Start a
// second time), and, when its time is up, gone from the roots, finds and the dump, with every Ref to it reading
// none. Effect components restart in OnEnable (EffectBurst, AudioSource with playOnAwake) and never change their
// own fields.
//
// Sizing: every user (`EffectPoolUser`) in a tree that is on when a scene has loaded, awake or not yet (an
// ambush waiting inactive), asks for as many copies as it can have alive at once (`Warm`). A tree that is off
// then (a level of the scene not played, a template) is counted at the end of the frame in which a user in it
// wakes: the whole tree at once, so a level switched on later warms for its ambushes too. A pool makes copies
// until it holds what its users ask for. Pools outlive scene loads with their templates, so a level played again
// makes nothing. A pool short of a copy in play makes one.

#include "platform/core/handle.hpp"
#include "platform/core/world.hpp"

#include <vector>

namespace lb {

class EffectPool;

/// A component that spawns pooled effects.
class EffectPoolUser {
 public:
  virtual ~EffectPoolUser() = default;
  /// Asks the pool (`Warm`) for the copies this user can have alive at once.
  virtual void WarmPools(EffectPool& pool) = 0;

 protected:
  /// For its Awake (`owner` is its object): unless a scene load or a user of its tree has counted it already,
  /// warms for every user of the tree it is in, at the end of the frame or at the scene load it wakes in.
  void WarmPoolsOnce(EffectPool& pool, const GameObject& owner);

 private:
  friend class EffectPool;
  bool _counted = false;
};

class EffectPool : public WorldService {
 public:
  explicit EffectPool(World& world) : _world(world) {}

  /// A user asks for `count` copies of the template: the pool makes copies until it holds what all its users
  /// ask for. Nothing when the template is unset.
  void Warm(const Ref<GameObject>& effectTemplate, int count);
  /// A copy of the template at the scene root at `position`, with the template's rotation and scale, active; it
  /// goes back into the pool `lifetime` seconds of game time later. Nothing when the template is unset.
  void Spawn(const Ref<GameObject>& effectTemplate, Vec3 position, float lifetime);
  /// A copy as `Spawn` makes it, kept until `Release` (the slide plume); null when the template is unset.
  /// Transient pointer.
  GameObject* Take(const Ref<GameObject>& effectTemplate, Vec3 position);
  /// A copy from `Take` goes back `after` seconds of game time from now, as a destruction that late would; an
  /// object the pool did not hand out is destroyed that late instead.
  void Release(GameObject& copy, float after);
  /// Copies waiting unused, and copies out in the scene (tests and benchmarks).
  size_t idleCount() const;
  size_t liveCount() const { return _live.size(); }

  /// Takes back the effects whose time is up; forgets pools whose template is gone.
  void endFrame() override;
  /// Asks every user in the trees that are on, awake or not, what it needs, and makes the copies.
  void sceneLoaded() override;

 private:
  struct Pool {
    Ref<GameObject> effectTemplate;
    std::vector<Ref<GameObject>> idle;
    size_t copies = 0;  ///< waiting or out
    size_t wanted = 0;  ///< what its users ask for (counted again at each scene load)
  };
  struct Live {
    Ref<GameObject> object;
    size_t pool;
    double until;
  };
  friend class EffectPoolUser;
  /// `warmFor(root)` at the end of this frame, unless a scene load counts it first.
  void warmAtEndOfFrame(GameObject& root);
  /// Every user below `root` (inactive ones too) not counted yet asks for its copies.
  void warmFor(const GameObject& root);
  /// Counts the users gathered and empties the list.
  void warm(std::vector<EffectPoolUser*>& users);
  /// Makes room in the renderer list for the copies made since it last did.
  void reserveRenderers();
  /// Lets go of the copies destroyed in the scene.
  void forgetDestroyed();
  Pool* poolOf(GameObject& effectTemplate);
  GameObject& holder();
  GameObject* take(Pool& pool);
  GameObject* copyOf(Pool& pool);
  GameObject* place(const Ref<GameObject>& effectTemplate, Vec3 position, double until);

  World& _world;
  Ref<GameObject> _holder;
  std::vector<Pool> _pools;
  std::vector<Live> _live;
  std::vector<Ref<GameObject>> _waking;  ///< trees whose users woke uncounted this frame
  size_t _made = 0;      ///< copies made so far
  size_t _reserved = 0;  ///< `_made` when the renderer list last made room
};

}  // namespace lb
