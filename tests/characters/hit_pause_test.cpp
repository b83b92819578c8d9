// The hit pause window in real time, and what it does to characters with and without CharacterTime.

#include "characters/hit_pause_manager.hpp"
#include "platform/core/world.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {

struct HitPause : ::testing::Test {
  World world;
  void SetUp() override { HitPauseManager::Pause(0, 0); }
  void TearDown() override { HitPauseManager::Pause(0, 0); }
  float scaleAt(double realTime) {
    world.time().realTime = realTime;
    HitPauseManager::Update();
    return world.time().timeScale;
  }
};

TEST_F(HitPause, TimelineOfOnePause) {
  world.time().realTime = 10.0;
  HitPauseManager::Pause(0.1f, 0.05f);
  struct Case {
    double at;
    float scale;
  };
  const Case cases[] = {{10.0, 1},   {10.049, 1}, {10.0501, 0}, {10.1, 0},
                        {10.1499, 0}, {10.151, 1}, {12.0, 1}};
  for (const Case& c : cases) EXPECT_EQ(scaleAt(c.at), c.scale) << "at " << c.at;
}

TEST_F(HitPause, NoRequestOrEmptyRequestsNeverPause) {
  EXPECT_EQ(scaleAt(3.0), 1);
  for (float duration : {0.0f, -1.0f}) {
    world.time().realTime = 5.0;
    HitPauseManager::Pause(duration, 0);
    EXPECT_EQ(scaleAt(5.0), 1) << duration;
  }
}

TEST_F(HitPause, LastRequestWinsAndReplacesOtherTimeScales) {
  world.time().realTime = 1.0;
  HitPauseManager::Pause(1.0f, 0);
  EXPECT_EQ(scaleAt(1.2), 0);
  HitPauseManager::Pause(0.1f, 0);  // restarts from now, the first one's rest is lost
  EXPECT_EQ(scaleAt(1.25), 0);
  EXPECT_EQ(scaleAt(1.35), 1);
  world.setTimeScale(0.3f);  // anybody else's time scale lasts until the next update
  EXPECT_EQ(scaleAt(1.4), 1);
}

}  // namespace
}  // namespace lb
