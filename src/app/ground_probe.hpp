#pragma once
// What blob shadows rest on: the solid world, never characters or trigger volumes.

#include "platform/render/render_service.hpp"

namespace lb {

class PhysicsWorld;

/// The renderer's ground probe, a ray straight down through `physics`. Lives as long as `physics`.
GroundProbe SolidGroundProbe(PhysicsWorld& physics);

}  // namespace lb
