#pragma once
// An action zone: a character whose own object entered its trigger volume keeps the zone in its motor's list until
// it leaves; the action button then runs the zone ("Execute" with the character) when its conditions hold for
// that character. Nothing runs on entering.

#include "scripting/executable.hpp"

namespace lb {

class OnAction : public Executable {
  LB_COMPONENT(OnAction)
 protected:
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace lb
