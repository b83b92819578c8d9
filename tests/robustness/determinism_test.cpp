// Determinism: every level and yard, run twice with the same input, dumps the same bytes; a recorded session
// replays to the dump of the run it recorded.
#include "app/run_program.hpp"
#include "services/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace lb {
namespace {

using lb::testing::RunLedgeblade;

// Serves both as the length of each run and as the limit for random key presses; a release may be
// written for a later frame.
constexpr int kFrames = 420;

// A file that cannot be opened reads as empty, so a level without a recorded route gets random
// keys from frame 0.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Place {
  std::string scene;
  int level;  ///< 1..11 for a level of Scene_1, 0 for a yard
};

// Test names must be unique within the suite, and the levels all share one scene name, so they are
// told apart by number.
std::string describe(const ::testing::TestParamInfo<Place>& info) {
  return info.param.level ? "Level" + std::to_string(info.param.level) : info.param.scene;
}

// The level's recorded route where it has one, then keys pressed and let go at random (seeded) until the end.
std::string inputFor(const Place& place) {
  std::string script;
  int from = 0;
  if (place.level) {
    char route[64];
    std::snprintf(route, sizeof route, "/tests/flow/routes/level%02d.input", place.level);
    script = readFile(std::string(LB_SOURCE_DIR) + route);
    std::istringstream lines(script);
    // Finds the first frame after the route: if its highest frame is 300, random keys start at
    // 301. Lines that don't begin with a number are passed over.
    for (std::string line; std::getline(lines, line);)
      if (int frame = 0; std::sscanf(line.c_str(), "%d", &frame) == 1) from = std::max(from, frame + 1);
  }
  // The seed depends on the place alone, so each run of the suite builds the same script. Level 4
  // of Scene_1 gives 4 * 31 + 7 = 131.
  std::mt19937 random(static_cast<unsigned>(place.level * 31 + place.scene.size()));
  const char* keys[] = {"Left", "Right", "Space", "1", "Up", "Down", "E"};
  // Presses start 1 to 12 frames apart but are held for 1 to 20, so keys can overlap and the
  // script's lines are not in frame order.
  for (int frame = from; frame < kFrames; frame += 1 + static_cast<int>(random() % 12)) {
    const char* key = keys[random() % std::size(keys)];
    script += std::to_string(frame) + " key down " + key + "\n";
    script += std::to_string(frame + 1 + static_cast<int>(random() % 20)) + " key up " + key + "\n";
  }
  return script;
}

class Determinism : public ::testing::TestWithParam<Place> {
 protected:
  TempDir dir;
  /// A run from a fresh data folder (starting at the place's level); returns the dump.
  std::string run(const std::string& input, const std::string& name, const std::string& extra = {}) {
    // The name keeps runs within one test apart: preferences written by the first must not reach
    // the second.
    const std::filesystem::path data = dir / ("data-" + name);
    std::filesystem::create_directories(data);
    const Place& place = GetParam();
    // The stored level counts from 0, so level 4 is written as 3. A yard starts with an empty data
    // folder.
    if (place.level)
      std::ofstream(data / "preferences.json") << "{ \"FIRSTTIME\": 1, \"PLAYERNAME\": \"Tester\", \"level\": "
                                               << place.level - 1 << " }\n";
    std::ofstream(dir / (name + ".input")) << input;
    const std::filesystem::path dump = dir / (name + ".dump.json");
    // `extra` is appended directly after the dump path, so it has to begin with a space.
    auto r = RunLedgeblade("--headless --scene " + place.scene + " --frames " + std::to_string(kFrames) +
                               " --input " + (dir / (name + ".input")).string() + " --dump " + dump.string() + extra,
                           false, data.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return readFile(dump);
  }
};

TEST_P(Determinism, TheSameInputGivesTheSameDump) {
  const std::string input = inputFor(GetParam());
  const std::string first = run(input, "first");
  // A missing dump reads as empty, and two empty dumps would compare equal.
  ASSERT_GT(first.size(), 1000u);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both dumps in full.
  EXPECT_TRUE(first == run(input, "second")) << "two runs of the same input differ";
}

INSTANTIATE_TEST_SUITE_P(EveryLevelAndYard, Determinism,
                         ::testing::Values(Place{"Scene_1", 1}, Place{"Scene_1", 2}, Place{"Scene_1", 3},
                                           Place{"Scene_1", 4}, Place{"Scene_1", 5}, Place{"Scene_1", 6},
                                           Place{"Scene_1", 7}, Place{"Scene_1", 8}, Place{"Scene_1", 9},
                                           Place{"Scene_1", 10}, Place{"Scene_1", 11}, Place{"test_yard", 0},
                                           Place{"arena", 0}, Place{"climb_yard", 0}, Place{"script_yard", 0}),
                         describe);

// A suite of its own, so that replay can run on fewer places while reusing `run`.
class Replay : public Determinism {};

TEST_P(Replay, ARecordedSessionReplaysToTheSameDump) {
  const std::string recording = (dir / "session.input").string();
  // The replay takes the recording as its input and gets its own data folder, starting at the same
  // level as the recorded run.
  const std::string played = run(inputFor(GetParam()), "played", " --record " + recording);
  EXPECT_TRUE(played == run(readFile(recording), "replayed")) << "the replay of the recording went elsewhere";
}

INSTANTIATE_TEST_SUITE_P(OneLevel, Replay, ::testing::Values(Place{"Scene_1", 4}), describe);

}  // namespace
}  // namespace lb
