/*
 * Registers the sky, fog, sun, ambient and shadow settings as data fields and derives the sun's
 * direction from its angles. While enabled, the component is listed with the RenderService;
 * disabling it removes it from there.
 */
#include "platform/render/environment.hpp"

#include "platform/core/world.hpp"
#include "platform/render/render_service.hpp"

namespace lb {

LB_REGISTER_COMPONENT(Environment) {
  type.field<Color>("skyTop", &Environment::skyTop);
  type.field<Color>("skyHorizon", &Environment::skyHorizon);
  type.field<Color>("skyBottom", &Environment::skyBottom);
  type.field<Color>("fogColor", &Environment::fogColor);
  type.field<float>("fogStart", &Environment::fogStart);
  type.field<float>("fogEnd", &Environment::fogEnd);
  type.field<float>("fogMaxOpacity", &Environment::fogMaxOpacity);
  type.field<Vec3>("sunAngles", &Environment::sunAngles);
  type.field<Color>("sunColor", &Environment::sunColor);
  type.field<float>("sunIntensity", &Environment::sunIntensity);
  type.field<Color>("ambientSky", &Environment::ambientSky);
  type.field<Color>("ambientGround", &Environment::ambientGround);
  type.field<float>("ambient", &Environment::ambient);
  type.field<ShadowMode>("shadows", &Environment::shadows);
  type.field<float>("shadowStrength", &Environment::shadowStrength);
  type.field<float>("shadowDistance", &Environment::shadowDistance);
  type.field<float>("sunBlobOpacity", &Environment::sunBlobOpacity);
}

// Turns the +Z axis by the angles, so zero angles give (0, 0, 1); normalising removes the rounding
// left by the rotation.
Vec3 EnvironmentSettings::sunDirection() const { return Normalized(Euler(sunAngles) * Vec3(0, 0, 1)); }

void Environment::OnEnable() { world().service<RenderService>().add(this); }
void Environment::OnDisable() {
  // Uses findService because the world may have no RenderService at this point, and then there is
  // nothing to undo.
  if (auto* rs = world().findService<RenderService>()) rs->remove(this);
}

}  // namespace lb
