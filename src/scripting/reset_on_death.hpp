#pragma once
// Restarts the level `Delay` seconds of game time after its object receives "Die" (a pause delays it). Each "Die"
// starts its own countdown; the first to end reloads the active scene by its name. The reload keeps the last
// checkpoint passed, and the object starts again there (see Checkpoint).

#include "platform/core/component.hpp"

namespace lb {

class Routine;

class ResetOnDeath : public Component {
  LB_COMPONENT(ResetOnDeath)
 public:
  float Delay = 3;  ///< seconds; 0 or less: at the next routine pass

  /// "Die" receiver.
  void Die();

 protected:
  void Start() override;

 private:
  Routine reload();
};

}  // namespace lb
