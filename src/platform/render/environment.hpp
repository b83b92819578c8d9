#pragma once
// Sky, fog and ambient light of a scene. The first enabled `Environment` sets them; without one the defaults
// below apply (deep blue sky over a warm pale horizon, fog of the horizon's colour).

#include "platform/core/component.hpp"
#include "platform/math/math.hpp"

namespace lb {

struct EnvironmentSettings {
  Color skyTop{0.10f, 0.22f, 0.50f, 1};
  Color skyHorizon{0.95f, 0.86f, 0.72f, 1};
  Color skyBottom{0.45f, 0.42f, 0.40f, 1};  ///< below the horizon
  float fogStart = 30;                       ///< world units from the camera where fog begins
  float fogEnd = 160;                        ///< where it reaches `fogMaxOpacity`
  float fogMaxOpacity = 0.85f;               ///< 0..1
  float ambient = 0.55f;                     ///< sky light on every face, 0..1 (what faces the sun misses keep)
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
