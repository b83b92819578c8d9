#pragma once
// Runs its commands when another collider leaves its trigger volume, with that collider's own object as the
// other object.

#include "scripting/executable.hpp"

namespace lb {

class OnLeave : public Executable {
  LB_COMPONENT(OnLeave)
 protected:
  void OnTriggerExit(Collider& other) override;
};

}  // namespace lb
