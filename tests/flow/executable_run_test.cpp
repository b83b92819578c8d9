// The executable from a first launch: Splash → MainMenu → the name screen → level 1, played to its end with
// scripted presses, then the dump, the preferences and the analytics log read back.

#include "../services/temp_dir.hpp"
#include "app/run_program.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lb {
namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The frame in which level 1 starts after the presses of flow_run.input (the world steps fixed physics steps of
// 0.02 s in frames of 1/60 s, so a route replays exactly from a start on the same 6-frame phase).
constexpr long kLevelLoaded = 505;

TEST(FlowRun, FirstLaunchReachesAndFinishesLevelOne) {
  const TempDir temp;
  const std::filesystem::path& dir = temp.path();
  std::string dump = (dir / "dump.json").string();
  ::setenv("LEDGEBLADE_DATA_DIR", (dir / "data").c_str(), 1);  // the player's data goes to the temporary folder
  // The menus' presses, then level 1's route shifted to start once Scene_1 has loaded.
  const std::string input = (dir / "run.input").string();
  {
    std::ofstream out(input);
    out << readFile(LB_FLOW_DIR "/flow_run.input");
    std::istringstream route(readFile(LB_FLOW_DIR "/routes/level01.input"));
    for (std::string line; std::getline(route, line);)
      if (!line.empty() && line[0] != '#') out << std::stol(line) + kLevelLoaded << line.substr(line.find(' ')) << "\n";
  }
  auto r = testing::RunLedgeblade("--headless --frames 3100 --input " + input + " --dump " + dump);
  ::unsetenv("LEDGEBLADE_DATA_DIR");
  ASSERT_EQ(0, r.exitCode) << r.output;
  EXPECT_EQ(std::string::npos, r.output.find("warning")) << r.output;  // every scripted press found its button

  nlohmann::json d = nlohmann::json::parse(readFile(dump));
  EXPECT_EQ("Scene_1", d["scene"]);
  std::map<std::string, nlohmann::json> objects;
  for (const auto& o : d["objects"]) objects[o["path"]] = o;
  ASSERT_TRUE(objects.count("Level1") && objects.count("Level2") && objects.count("Hero"));
  EXPECT_TRUE(objects["Level1"]["activeSelf"].get<bool>());
  EXPECT_FALSE(objects["Level2"]["activeSelf"].get<bool>());
  EXPECT_GT(objects["Hero"]["position"][0].get<float>(), 10.0f);
  EXPECT_TRUE(objects["Menus/CompletePanel"]["activeSelf"].get<bool>());
  EXPECT_FALSE(objects["GamePlayUI"]["activeSelf"].get<bool>());

  nlohmann::json prefs = nlohmann::json::parse(readFile(dir / "data/preferences.json"));
  EXPECT_EQ(1, prefs["level"]);
  EXPECT_EQ("KING", prefs["PLAYERNAME"]);
  EXPECT_EQ(1, prefs["FIRSTTIME"]);
  std::string log = readFile(dir / "data/analytics.jsonl");
  for (const char* event : {R"("event": "custom", "name": "0.02")", R"("event": "levelStart", "level": 1,)",
                            R"("event": "levelComplete", "level": 1,)"})
    EXPECT_NE(std::string::npos, log.find(event)) << event << " in\n" << log;
}

}  // namespace
}  // namespace lb
