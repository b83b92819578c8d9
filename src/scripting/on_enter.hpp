#pragma once
// Runs its commands when another collider enters its trigger volume, with that collider's own object as the
// other object (a collider on a character's child object sets it off with the child).

#include "scripting/executable.hpp"

namespace lb {

class OnEnter : public Executable {
  LB_COMPONENT(OnEnter)
 protected:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace lb
