// The sun's shadow box: the same size wherever the camera looks, moved only in whole texels (shadow edges stand
// still while the camera glides), holding the view near the camera and what stands between it and the sun.

#include "platform/render/shadow_map.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace lb {
namespace {

const Vec3 kSun = Normalized(Vec3(0.32f, -0.77f, 0.55f));

ShadowFrame fit(Vec3 eye, Vec3 forward = {0, 0, 1}) { return FitShadow(eye, forward, 60, 16.0f / 9, 30, kSun, 2048); }

TEST(ShadowMap, KeepsItsSizeAndMovesInWholeTexels) {
  const ShadowFrame a = fit({0, 3, -10});
  const ShadowFrame turned = fit({0, 3, -10}, Normalized(Vec3(0.3f, -0.2f, 1)));
  EXPECT_FLOAT_EQ(a.halfSize, turned.halfSize);
  EXPECT_FLOAT_EQ(a.texel, 2 * a.halfSize / 2048);
  for (float dx : {0.001f, 0.013f, 0.37f, 5.5f}) {
    const ShadowFrame b = fit({dx, 3, -10});
    const Vec2 steps = (b.centerXY - a.centerXY) / a.texel;
    EXPECT_NEAR(steps.x, std::round(steps.x), 1e-2f) << dx;
    EXPECT_NEAR(steps.y, std::round(steps.y), 1e-2f) << dx;
    // A world point lands on the same place between texels in both frames.
    const Vec3 p(1.234f, 0, 5.678f);
    const Vec3 ta = Vec3(a.shadowMatrix * Vec4(p, 1)) * 2048.0f, tb = Vec3(b.shadowMatrix * Vec4(p, 1)) * 2048.0f;
    EXPECT_NEAR(ta.x - std::floor(ta.x), tb.x - std::floor(tb.x), 2e-2f) << dx;
  }
}

TEST(ShadowMap, ReachesTheViewAndCastersTowardTheSun) {
  const ShadowFrame f = fit({0, 3, -10});
  const Vec3 inView(0, 0, 5);
  const Vec3 texture = Vec3(f.shadowMatrix * Vec4(inView, 1));
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_GT(texture[axis], 0) << axis;
    EXPECT_LT(texture[axis], 1) << axis;
  }
  EXPECT_TRUE(f.reaches(inView, 0.5f));
  EXPECT_TRUE(f.reaches(inView - kSun * 40.0f, 0.5f)) << "high up toward the sun, still casting onto the view";
  EXPECT_FALSE(f.reaches(inView + kSun * 200.0f, 0.5f)) << "far below, behind the receivers";
  EXPECT_FALSE(f.reaches({300, 0, 5}, 1)) << "far along the level";
}

}  // namespace
}  // namespace lb
