#pragma once
// A humanoid pose: the local rotation and position of every bone, in fixed arrays (no heap).

#include "platform/animation/humanoid.hpp"
#include "platform/math/math.hpp"

#include <array>

namespace lb {

struct Pose {
  std::array<Quat, kHumanBoneCount> rotation;
  std::array<Vec3, kHumanBoneCount> position;

  /// Every bone at identity rotation and zero position.
  static Pose Identity() {
    Pose p;
    p.rotation.fill(kIdentity);
    p.position.fill(Vec3(0));
    return p;
  }
};

/// Which bones a layer poses.
using BoneMask = std::array<bool, kHumanBoneCount>;

}  // namespace lb
