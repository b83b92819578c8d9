// Saving preferences under hostile conditions: a process killed at any point of a write leaves the old file or the
// new one, never a part; a folder that takes no writes loses nothing and says so.
#include "platform/core/log.hpp"
#include "platform/scene/assets.hpp"
#include "platform/services/preferences.hpp"
#include "services/temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <grp.h>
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
  std::filesystem::path temp = file;
  temp += ".tmp";
  std::mt19937 random(20261226);
  int lastLevel = 0, inFlight = 0;
  for (int round = 0; round < 120; ++round) {
    int saved[2];
    ASSERT_EQ(pipe(saved), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      LogCapture quiet;
      Preferences prefs(file);
      for (int level = prefs.GetInt("level") + 1;; ++level) {
        prefs.SetInt("level", level);
        prefs.SetString("PLAYERNAME", nameFor(level));
        if (prefs.Save() && saved[1] >= 0) {
          (void)!write(saved[1], "s", 1);
          saved[1] = -1;
        }
      }
    }
    // The kill comes at a random point after the child's first save: a save takes a few milliseconds or, on a
    // busy disk, far more, so a kill timed from the fork alone mostly lands before any write.
    close(saved[1]);
    char byte = 0;
    ASSERT_EQ(read(saved[0], &byte, 1), 1) << "the child never saved";
    close(saved[0]);
    usleep(static_cast<useconds_t>(random() % 3000));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    SCOPED_TRACE("round " + std::to_string(round));
    inFlight += std::filesystem::exists(temp);  // killed between opening the new file and putting it in place
    std::filesystem::remove(temp);
    const nlohmann::json j = nlohmann::json::parse(readFile(file), nullptr, /*allow_exceptions=*/false);
    ASSERT_TRUE(j.is_object()) << "a torn file";
    ASSERT_TRUE(j["level"].is_number_integer());
    const int level = j["level"].get<int>();
    EXPECT_GT(level, lastLevel) << "a finished save was lost, or an older file came back";
    EXPECT_EQ(j["PLAYERNAME"], nameFor(level)) << "the level of one save with the name of another";
    lastLevel = level;
  }
  EXPECT_GT(inFlight, 10) << "hardly a kill came in the middle of a write: the test proved little";
}

constexpr int kCannotDropRoot = 77;

// Runs `body` in a child that has become nobody and owns `dir`: root writes into any folder, nobody honours its
// permissions. The child's failures print there and fail the parent through its exit status; false when this
// machine does not let root become nobody.
bool RunAsNobody(const TempDir& dir, const std::function<void()>& body) {
  constexpr uid_t kNobody = 65534;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
    EXPECT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
  EXPECT_EQ(chown(dir.path().c_str(), kNobody, kNobody), 0);
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0)
      _exit(kCannotDropRoot);
    body();
    std::fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : 0);  // no destructors: the parent's TempDir is not ours to remove
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropRoot) return false;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the case failed as nobody (see above); wait status " << status;
  return true;
}

TEST(SaveSafety, AFolderThatTakesNoWritesLosesNothingAndThePlayerIsTold) {
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct Case {
    const char* what;
    std::function<std::filesystem::path(const TempDir&)> breakIt;  ///< returns the preferences file
    std::function<void(const TempDir&)> mendIt;
    bool permissions = false;  ///< the folder refuses by its permissions, which root passes by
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
         std::filesystem::permissions(d / "data",
                                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         return d / "data" / "preferences.json";
       },
       [](const TempDir& d) { std::filesystem::permissions(d / "data", std::filesystem::perms::owner_all); },
       true},
  };
  bool triedEvery = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::filesystem::path file = c.breakIt(dir);
    const std::string before = readFile(file);
    auto saveThenMend = [&] {
      if (c.permissions)
        ASSERT_NE(access(file.parent_path().c_str(), W_OK), 0) << "the folder takes writes: the case shows nothing";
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
    };
    if (c.permissions && geteuid() == 0) triedEvery = RunAsNobody(dir, saveThenMend) && triedEvery;
    else saveThenMend();
  }
  if (!triedEvery) GTEST_SKIP() << "root cannot become nobody here: the read-only folder was not tried";
}

}  // namespace
}  // namespace lb
