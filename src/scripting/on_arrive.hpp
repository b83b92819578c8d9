#pragma once
// Runs its commands when a mover on its object arrives ("OnFinishMove"), with the object reached as the other
// object.

#include "scripting/executable.hpp"

namespace lb {

class OnArrive : public Executable {
  LB_COMPONENT(OnArrive)
 public:
  /// "OnFinishMove" receiver: `reached` is the mover's target.
  void OnFinishMove(GameObject* reached) { Execute(reached); }
};

}  // namespace lb
