#include "scripting/scale.hpp"

#include "platform/core/game_object.hpp"

namespace lb {

LB_REGISTER_COMPONENT(Scale) {
  type.field("Target", &Scale::Target);
  type.field("Speed", &Scale::Speed);
}

void Scale::Update() {
  // At Speed 1 and a frame of 0.1 seconds, a scale of 1 heading for 2 becomes 1.1.
  transform().setLocalScale(Lerp(transform().localScale(), Target, Speed * time().deltaTime()));
}

}  // namespace lb
