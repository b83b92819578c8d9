#pragma once
// A soft dark disc on the ground under an object (characters carry one): cheaper and steadier than real
// shadows, and it tells the player where a jumping character will land. The ground is found by the render
// service's ground probe; without one the disc lies at the object's own height.

#include "platform/core/component.hpp"
#include "platform/math/math.hpp"

namespace lb {

class BlobShadow : public Component {
  LB_COMPONENT(BlobShadow)
 public:
  float radius = 0.6f;    ///< world units, on the ground
  float opacity = 0.55f;  ///< 0..1 when the object stands on the ground
  float maxHeight = 6;    ///< above this height over the ground the shadow is gone; it fades on the way up
  Vec3 offset{0};         ///< from the object's position, world units

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace lb
