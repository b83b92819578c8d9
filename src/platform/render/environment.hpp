#pragma once
// Sky, fog, sun, ambient light and shadows of what is on screen. Environments stack: the most recently enabled
// one is current, so a level object that carries its own overrides the scene's while the level is active, and
// disabling it falls back to the one enabled before. Without any, the defaults below apply (deep blue sky over a
// warm pale horizon, fog of the horizon's colour, a warm sun from the upper left front, sun shadows).
//
// Colours are as a designer picks them (sRGB); the renderer lights in linear space and converts back, so a face
// lit by the full sun and ambient shows its own colour.

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"
#include "platform/math/math.hpp"

namespace lb {

/// How characters and scenery throw shadows.
enum class ShadowMode {
  Sun,   ///< a shadow map of the sun around the view; blob shadows fade to `sunBlobOpacity`
  Blob,  ///< only the soft discs of `BlobShadow` (cheapest)
};
LB_DESCRIBE_ENUM(ShadowMode, {{"Sun", 0}, {"Blob", 1}});

struct EnvironmentSettings {
  // ---- sky and fog ----
  Color skyTop{0.10f, 0.22f, 0.50f, 1};      ///< straight up
  Color skyHorizon{0.95f, 0.86f, 0.72f, 1};  ///< at eye level
  Color skyBottom{0.45f, 0.42f, 0.40f, 1};   ///< below the horizon
  Color fogColor{0, 0, 0, 0};                ///< alpha 0 (the default) = `skyHorizon`, so far things melt into it
  float fogStart = 30;                       ///< world units from the camera where fog begins
  float fogEnd = 160;                        ///< where it reaches `fogMaxOpacity`
  float fogMaxOpacity = 0.85f;               ///< 0..1
  // ---- sun ----
  Vec3 sunAngles{50, 30, 0};               ///< rotation in degrees, as an object's; the light travels along its +Z
  Color sunColor{1.0f, 0.96f, 0.9f, 1};
  float sunIntensity = 1;                  ///< 0..8
  // ---- ambient: a hemisphere, `ambientSky` on faces looking up, `ambientGround` on faces looking down ----
  Color ambientSky{0.80f, 0.87f, 1.0f, 1};
  Color ambientGround{0.62f, 0.55f, 0.47f, 1};
  float ambient = 0.55f;  ///< strength of the hemisphere light, 0..1 (what faces the sun misses keep)
  // ---- shadows ----
  ShadowMode shadows = ShadowMode::Sun;
  float shadowStrength = 0.85f;  ///< 0..1: how much of the sun a shadow takes away
  float shadowDistance = 25;     ///< sun shadows reach this far from the camera (world units), then fade out
  float sunBlobOpacity = 0.35f;  ///< blob shadows' opacity, times their own, while sun shadows are on

  /// The way sunlight travels, unit length.
  Vec3 sunDirection() const;
  /// `fogColor`, or `skyHorizon` when that is unset.
  Color fog() const { return fogColor.a > 0 ? fogColor : skyHorizon; }
};

class Environment : public Component, public EnvironmentSettings {
  LB_COMPONENT(Environment)
 public:
  const EnvironmentSettings& settings() const { return *this; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace lb
