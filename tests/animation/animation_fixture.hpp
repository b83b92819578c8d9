#pragma once
// Shared by the animation tests: the fixture data root, the small test controller, angle checks.

#include "platform/animation/animation_assets.hpp"
#include "platform/animation/controller_player.hpp"
#include "platform/scene/assets.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lb::test {

inline std::string animationFixtures() { return std::string(LB_SOURCE_DIR) + "/tests/animation/fixtures"; }

/// Points the assets root at the fixtures.
inline void useAnimationFixtures() { Assets::setRoot(animationFixtures()); }

/// Points the assets root at the fixtures and loads controllers/test.json (failing the test if it does not load).
inline std::shared_ptr<const ControllerAsset> loadTestController() {
  useAnimationFixtures();
  std::string error;
  auto asset = AnimationAssets::LoadController("controllers/test.json", error);
  EXPECT_TRUE(asset) << error;
  return asset;
}

/// Degrees between a rotation and the one given by Euler degrees.
inline float degreesFrom(Quat q, Vec3 euler) { return Angle(q, Euler(euler)); }

}  // namespace lb::test
