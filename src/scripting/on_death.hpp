#pragma once
// Runs its commands when its object receives "Die", with no other object.

#include "scripting/executable.hpp"

namespace lb {

class OnDeath : public Executable {
  LB_COMPONENT(OnDeath)
 public:
  /// "Die" receiver.
  void Die() { Execute(nullptr); }
};

}  // namespace lb
