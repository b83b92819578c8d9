#pragma once
// A directional light shining along its object's +Z: the sun of a scene without an `Environment` (the first
// enabled one). Where an Environment is enabled, its own sun fields light the scene instead.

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
