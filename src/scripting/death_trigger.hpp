#pragma once
// Kills whatever enters its trigger volume: sends "Die" to the object of the collider that entered (a collider
// on a character's child object reaches only that child's components).

#include "platform/core/component.hpp"

namespace lb {

class DeathTrigger : public Component {
  LB_COMPONENT(DeathTrigger)
 protected:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace lb
