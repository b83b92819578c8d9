// No level is won by a player who only holds Right and jumps at a steady beat: each must be read (a wait for a
// lift, a climb, a lever, a fight). Each level is played with Right held and Space pressed on a few beats, with
// and without a double jump, for a while longer than its recorded route; it must not reach the goal.

#include "flow_fixture.hpp"

#include "platform/input/input_script.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>

namespace lb::test {
namespace {

struct Beat {
  int period;  ///< frames from one jump to the next
  int second;  ///< frames from a jump to its double jump, 0 for none
};
constexpr Beat kBeats[] = {{24, 0}, {36, 0}, {54, 14}};  // 0.4 s, 0.6 s, and 0.9 s with a double jump

struct BeatRow {
  int level;
  int seconds;  ///< how long the beat plays: a while longer than the level's route
};

const BeatRow kLevels[] = {
    {1, 48},
    {2, 48},
    {3, 84},
    {4, 76},
    {5, 76},
    {6, 82},
    {7, 80},
    {8, 80},
    {9, 76},
    {10, 78},
    {11, 78},
};

// Readable test names in ctest's list.
void PrintTo(const BeatRow& row, std::ostream* os) { *os << "level " << row.level; }
void PrintTo(const Beat& beat, std::ostream* os) { *os << "every " << beat.period << " frames, then " << beat.second; }

/// Right held from the first frame; Space tapped every `beat.period` frames, and again `beat.second` later.
std::string beatScript(const Beat& beat, int frames) {
  std::string text = "0 key down Right\n";
  auto tap = [&](int at) {
    text += std::to_string(at) + " key down Space\n" + std::to_string(at + 6) + " key up Space\n";
  };
  for (int at = beat.period; at < frames; at += beat.period) {
    tap(at);
    if (beat.second) tap(at + beat.second);
  }
  return text;
}

class LevelBeat : public FlowTest, public ::testing::WithParamInterface<std::tuple<BeatRow, Beat>> {};

TEST_P(LevelBeat, HoldingRightAndJumpingOnABeatDoesNotWin) {
  const auto& [row, beat] = GetParam();
  const int frames = row.seconds * 60;
  loadLevel(row.level - 1);
  InputScript script;
  std::vector<std::string> errors;
  ASSERT_TRUE(InputScript::Parse(beatScript(beat, frames), "beat", script, errors));
  world.service<Input>().playScript(std::move(script));
  // A beat that has gained no ground for 6 s is stuck for good (it plays the same input over and over): stop.
  const Vec3 start = world.Find("Hero")->transform().position();
  float reach = 0;
  for (int f = 0, sinceGain = 0; f < frames && sinceGain < 6 * 60 && !LevelCompleted(world); ++f, ++sinceGain) {
    world.step();
    GameObject* hero = world.Find("Hero");
    Vec3 d = hero ? hero->transform().position() - start : Vec3(0);
    if (float from = std::sqrt(d.x * d.x + d.z * d.z); from > reach + 0.5f) reach = from, sinceGain = 0;
  }
  EXPECT_FALSE(LevelCompleted(world)) << "level " << row.level << " was won by a jump every " << beat.period
                                      << " frames" << (beat.second ? " and a double jump" : "");
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelBeat,
                         ::testing::Combine(::testing::ValuesIn(kLevels), ::testing::ValuesIn(kBeats)),
                         [](const ::testing::TestParamInfo<std::tuple<BeatRow, Beat>>& info) {
                           const Beat& beat = std::get<1>(info.param);
                           return "Level" + std::to_string(std::get<0>(info.param).level) + "_Every" +
                                  std::to_string(beat.period) + (beat.second ? "Double" : "");
                         });

}  // namespace
}  // namespace lb::test
