#pragma once
// A flag the hero passes on the way: it lights up, and a death after it reloads the level as a death always does
// but starts the hero again here. The world's `CheckpointMemory` carries the last one passed over that one reload
// and forgets it on any other load (a restart, the next level, the menu), so a level without checkpoints, or a
// fresh start, plays exactly as before.

#include "platform/core/component.hpp"
#include "platform/core/world.hpp"
#include "platform/math/math.hpp"

#include <string>
#include <string_view>

namespace lb {

class Checkpoint : public Component {
  LB_COMPONENT(Checkpoint)
 public:
  Ref<GameObject> Lit;    ///< shown once the checkpoint is passed (the lit banner); may be none
  Ref<GameObject> Unlit;  ///< hidden once the checkpoint is passed; may be none

  /// Whether the hero has passed it since the level was (re)loaded.
  bool IsLit() const { return _isLit; }
  /// Puts `hero` at the checkpoint carried over a death reload, facing on along the path it had there, and the
  /// main camera with it; false (nothing moved) when no checkpoint was carried or it is not in the scene.
  static bool Respawn(GameObject& hero);

 protected:
  void OnTriggerEnter(Collider& other) override;

 private:
  bool _isLit = false;
};

/// The checkpoint passed last, kept by the world across the reload that follows a death.
class CheckpointMemory : public WorldService {
 public:
  explicit CheckpointMemory(World&);

  struct Record {
    std::string scene;  ///< the scene it was passed in
    std::string path;   ///< the checkpoint object's path from its root ("Level3/Checkpoint1")
    float angle = 90;   ///< the hero's path angle when passing it, degrees
  };

  /// Remembers a checkpoint just passed, by its path (in the record's own strings: no allocation in play).
  void Pass(std::string_view scene, const GameObject& checkpoint, float angle);
  /// Asks that the last checkpoint survive the next scene load (the death reload; F5 in a window).
  void KeepForReload() { _keep = true; }
  /// Called once per load, by the hero as it starts: the checkpoint to restart at in `scene`, or nullptr. A load
  /// that was not asked to keep it forgets it. Transient: valid until the next `Pass`.
  const Record* TakeAfterLoad(std::string_view scene);

 private:
  Record _record;
  bool _keep = false;
};

}  // namespace lb
