#pragma once
// Knocks characters down for good while they are in its trigger volume. On a character's child object it is that
// character's knock-down zone: it never fells its owner, and a felled owner fells nobody.

#include "platform/core/component.hpp"

namespace lb {

class FallTrigger : public Component {
  LB_COMPONENT(FallTrigger)
 protected:
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;

 private:
  void makeFall(GameObject& other);
};

}  // namespace lb
