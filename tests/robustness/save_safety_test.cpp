// Saving preferences under hostile conditions: a process killed at any point of a write leaves the old file or the
// new one, never a part; a folder that takes no writes loses nothing and says so.
#include "platform/core/log.hpp"
#include "platform/scene/assets.hpp"
#include "platform/services/preferences.hpp"
#include "services/temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lb {
namespace {

std::string readFile(const std::filesystem::path& p) {
  std::string text;
  Assets::readFile(p, text);  // a missing file reads as empty
  return text;
}

// The name written together with a level: a torn file would pair a level with another level's name.
std::string nameFor(int level) { return std::string(1500 + level % 2000, static_cast<char>('a' + level % 26)); }

TEST(SaveSafety, AWriteKilledAtAnyPointLeavesTheOldFileOrTheNewOne) {
  TempDir dir;
  const std::filesystem::path file = dir / "preferences.json";
  {
    Preferences first(file);
    first.SetInt("level", 0);
    first.SetString("PLAYERNAME", nameFor(0));
    ASSERT_TRUE(first.Save());
  }
  std::mt19937 random(20261226);
  int lastLevel = 0, advanced = 0;
  for (int round = 0; round < 120; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      LogCapture quiet;
      Preferences prefs(file);
      for (int level = prefs.GetInt("level") + 1;; ++level) {
        prefs.SetInt("level", level);
        prefs.SetString("PLAYERNAME", nameFor(level));
        prefs.Save();
      }
    }
    usleep(static_cast<useconds_t>(random() % 3000));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    SCOPED_TRACE("round " + std::to_string(round));
    const nlohmann::json j = nlohmann::json::parse(readFile(file), nullptr, /*allow_exceptions=*/false);
    ASSERT_TRUE(j.is_object()) << "a torn file";
    ASSERT_TRUE(j["level"].is_number_integer());
    const int level = j["level"].get<int>();
    EXPECT_GE(level, lastLevel) << "an older file came back";
    EXPECT_EQ(j["PLAYERNAME"], nameFor(level)) << "the level of one save with the name of another";
    advanced += level > lastLevel;
    lastLevel = level;
  }
  EXPECT_GT(advanced, 10) << "the kills came before any write: the test proved nothing";
}

TEST(SaveSafety, AFolderThatTakesNoWritesLosesNothingAndThePlayerIsTold) {
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct Case {
    const char* what;
    std::function<std::filesystem::path(const TempDir&)> breakIt;  ///< returns the preferences file
    std::function<void(const TempDir&)> mendIt;
  };
  const Case cases[] = {
      {"the data folder is a file",
       [](const TempDir& d) {
         std::ofstream(d / "data") << "not a folder";
         return d / "data" / "preferences.json";
       },
       [](const TempDir& d) { std::filesystem::remove(d / "data"); }},
      {"a quota of a few bytes",
       [&](const TempDir& d) {
         std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of ending the process
         rlimit tiny = saved;
         tiny.rlim_cur = 8;
         setrlimit(RLIMIT_FSIZE, &tiny);
         return d / "data" / "preferences.json";
       },
       [&](const TempDir&) { setrlimit(RLIMIT_FSIZE, &saved); }},
      {"a read-only folder",
       [](const TempDir& d) {
         std::filesystem::create_directories(d / "data");
         std::ofstream(d / "data" / "preferences.json") << "{\"level\": 3}\n";
         std::filesystem::permissions(d / "data", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         return d / "data" / "preferences.json";
       },
       [](const TempDir& d) { std::filesystem::permissions(d / "data", std::filesystem::perms::owner_all); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::filesystem::path file = c.breakIt(dir);
    const std::string before = readFile(file);
    if (std::string(c.what) == "a read-only folder" && access((dir / "data").c_str(), W_OK) == 0) {
      c.mendIt(dir);
      continue;  // root writes anyway: nothing to show here
    }
    LogCapture log;
    Preferences prefs(file);
    prefs.SetInt("level", 7);
    prefs.SetString("PLAYERNAME", "Arthur");
    const bool wrote = prefs.Save();
    prefs.endFrame();
    c.mendIt(dir);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(log.errorCount(), 1) << "told once, not every frame";
    EXPECT_TRUE(log.contains("not saved")) << (log.lines().empty() ? "" : log.lines().front().text);
    EXPECT_EQ(readFile(file), before) << "the old file was touched";
    // Nothing lost: the game keeps the values, and the next save once the folder takes writes stores them.
    EXPECT_EQ(prefs.GetInt("level"), 7);
    prefs.SetString("PLAYERNAME", "Arthur");
    EXPECT_TRUE(prefs.Save());
    Preferences again(file);
    EXPECT_EQ(again.GetInt("level"), 7);
    EXPECT_EQ(again.GetString("PLAYERNAME"), "Arthur");
  }
}

}  // namespace
}  // namespace lb
