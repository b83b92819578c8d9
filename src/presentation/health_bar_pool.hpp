#pragma once
// Copies of the enemy display's template bars, made ahead so that a bar appearing in play allocates nothing (a
// WorldService: `world.service<HealthBarPool>()`).
//
// A bar taken is what a fresh clone of its template would be: the template's fields, places and active flags
// (its reference fields pointing inside the copy, as a clone's do), as the last child of the given parent, laid
// out anew when it wakes. A bar given back stays in the scene until the end of the frame, when a destroyed one
// would go; then it leaves for a hidden, inactive holder, and every Ref to it reads none.

#include "platform/core/world.hpp"

#include <vector>

namespace lb {

class HealthBarPool : public WorldService {
 public:
  explicit HealthBarPool(World& world) : _world(world) {}

  /// Makes copies of `prototype` until `count` of them wait.
  void Warm(GameObject& prototype, size_t count);
  /// A copy of `prototype` as the last child of `parent`, active as the template is.
  GameObject* Take(GameObject& prototype, GameObject& parent);
  /// Activates a taken bar and places its rectangles by their fields, as a new clone's first wake does.
  static void Wake(GameObject& bar);
  /// `bar`, taken from `prototype`, leaves the scene at the end of this frame.
  void Give(GameObject& prototype, GameObject& bar);
  /// Copies waiting (tests).
  size_t idleCount() const;

  /// Takes back the bars given this frame; drops the copies of templates that went.
  void endFrame() override;

 private:
  struct Pool {
    Ref<GameObject> prototype;
    std::vector<Ref<GameObject>> idle;
    std::vector<Ref<GameObject>> given;
  };
  Pool& poolOf(GameObject& prototype);
  GameObject& holder();

  World& _world;
  Ref<GameObject> _holder;
  std::vector<Pool> _pools;
};

}  // namespace lb
