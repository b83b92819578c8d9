#pragma once
// The directional light: it shines along its object's +Z. The first enabled one lights the scene; without
// one the renderer uses a soft light from the upper left front.

#include "platform/core/component.hpp"
#include "platform/math/math.hpp"

namespace lb {

class Light : public Component {
  LB_COMPONENT(Light)
 public:
  Color color{1.0f, 0.96f, 0.9f, 1};
  float intensity = 1;  ///< 0..8

  /// The direction light travels in, world space, unit length.
  Vec3 direction() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace lb
