#include "platform/render/environment.hpp"

#include "platform/core/world.hpp"
#include "platform/render/render_service.hpp"

namespace lb {

LB_REGISTER_COMPONENT(Environment) {
  type.field<Color>("skyTop", &Environment::skyTop);
  type.field<Color>("skyHorizon", &Environment::skyHorizon);
  type.field<Color>("skyBottom", &Environment::skyBottom);
  type.field<float>("fogStart", &Environment::fogStart);
  type.field<float>("fogEnd", &Environment::fogEnd);
  type.field<float>("fogMaxOpacity", &Environment::fogMaxOpacity);
  type.field<float>("ambient", &Environment::ambient);
}

void Environment::OnEnable() { world().service<RenderService>().add(this); }
void Environment::OnDisable() {
  if (auto* rs = world().findService<RenderService>()) rs->remove(this);
}

}  // namespace lb
