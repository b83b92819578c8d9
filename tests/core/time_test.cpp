/*
 * Checks how game time, real time and fixed steps follow the frames of a World under different
 * time scales. FixedCounter notes the deltaTime it sees in each of its two hooks, and a table of
 * cases compares the notes with worked values.
 */
#include "probe.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {

class FixedCounter : public Component {
  LB_COMPONENT(FixedCounter)
 public:
  int fixedSteps = 0;
  float fixedDelta = 0;
  float frameDelta = 0;

 protected:
  void FixedUpdate() override {
    ++fixedSteps;
    // The same call yields the fixed step length here and the scaled frame length in Update.
    fixedDelta = time().deltaTime();
  }
  void Update() override { frameDelta = time().deltaTime(); }
};
LB_REGISTER_COMPONENT(FixedCounter) {}

struct TimeCase {
  float timeScale;
  double realFrame;
  int frames;
  int expectedFixedSteps;
  float expectedFrameDelta;
};

class TimeScaling : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeScaling, FixedStepsFollowScaledTime) {
  const TimeCase& c = GetParam();
  World world;
  auto* counter = world.CreateObject("o")->AddComponent<FixedCounter>();
  world.setTimeScale(c.timeScale);
  for (int i = 0; i < c.frames; ++i) world.stepFrame(c.realFrame);
  EXPECT_EQ(counter->fixedSteps, c.expectedFixedSteps);
  EXPECT_FLOAT_EQ(counter->frameDelta, c.expectedFrameDelta);
  // Without a fixed step fixedDelta keeps its initial 0, so there is nothing to compare.
  if (c.expectedFixedSteps > 0) EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeScaling,
                         ::testing::Values(TimeCase{1, 1.0 / 60, 60, 50, 1.0f / 60},  // one second
                                           TimeCase{0.5f, 1.0 / 60, 60, 25, 0.5f / 60},
                                           TimeCase{0, 1.0 / 60, 60, 0, 0.0f},  // paused: nothing fixed
                                           TimeCase{1, 1.0, 1, 16, 1.0f / 3},   // capped at 1/3 s
                                           TimeCase{2, 0.01, 3, 3, 0.02f}));

TEST(Time, RealTimeIsUnscaledAndHeadlessClockIsDeterministic) {
  World world;  // the default clock is a fixed 1/60 s per frame
  world.setTimeScale(0);
  world.step(60);
  EXPECT_NEAR(world.time().realtimeSinceStartup(), 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(world.time().time(), 0.0f);
  EXPECT_EQ(world.time().frameCount, 60u);
}

TEST(Time, BadTimeScalesAreMadeSafe) {
  World world;
  world.setTimeScale(-3);
  EXPECT_EQ(world.time().timeScale, 0.0f);
  // Not a number falls back to normal speed, whereas a negative scale is clamped to a standstill.
  world.setTimeScale(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(world.time().timeScale, 1.0f);
}

}  // namespace
}  // namespace lb
