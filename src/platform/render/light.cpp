/*
 * Registers a light's colour and intensity as named fields, and keeps the light listed with the
 * world's RenderService from enable to disable.
 */
#include "platform/render/light.hpp"

#include "platform/core/world.hpp"
#include "platform/render/render_service.hpp"

namespace lb {

LB_REGISTER_COMPONENT(Light) {
  type.field("color", &Light::color);
  type.field("intensity", &Light::intensity);
}

Vec3 Light::direction() const { return transform().forward(); }

void Light::OnEnable() { world().service<RenderService>().add(this); }
void Light::OnDisable() {
  if (auto* rs = world().findService<RenderService>()) rs->remove(this);
}

}  // namespace lb
