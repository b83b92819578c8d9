#include "platform/render/light.hpp"

#include "platform/core/game_object.hpp"

namespace lb {

LB_REGISTER_COMPONENT(Light) {
  type.field("color", &Light::color);
  type.field("intensity", &Light::intensity);
}

Vec3 Light::direction() const { return transform().forward(); }

}  // namespace lb
