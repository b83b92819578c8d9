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
// own fields. A pool holds one copy per `Warm` from load on and grows to its working size (about one lifetime's
// worth of spawns) in the first seconds of play; from then on a spawn makes nothing.

#include "platform/core/handle.hpp"
#include "platform/core/world.hpp"

#include <vector>

namespace lb {

class EffectPool : public WorldService {
 public:
  explicit EffectPool(World& world) : _world(world) {}

  /// Adds `count` copies of the template to those waiting (effects components warm theirs when they are made).
  void Warm(const Ref<GameObject>& effectTemplate, int count = 1);
  /// A copy of the template at the scene root at `position`, with the template's rotation and scale, active; it
  /// goes back into the pool `lifetime` seconds of game time later. Nothing when the template is unset.
  void Spawn(const Ref<GameObject>& effectTemplate, Vec3 position, float lifetime);
  /// Copies waiting unused, and copies out in the scene (tests and benchmarks).
  size_t idleCount() const;
  size_t liveCount() const { return _live.size(); }

  /// Takes back the effects whose time is up; forgets pools whose template is gone.
  void endFrame() override;

 private:
  struct Pool {
    Ref<GameObject> effectTemplate;
    std::vector<Ref<GameObject>> idle;
  };
  struct Live {
    Ref<GameObject> object;
    size_t pool;
    double until;
  };
  Pool* poolOf(GameObject& effectTemplate);
  GameObject& holder();
  GameObject* take(Pool& pool);
  GameObject* copyOf(GameObject& original);

  World& _world;
  Ref<GameObject> _holder;
  std::vector<Pool> _pools;
  std::vector<Live> _live;
};

}  // namespace lb
