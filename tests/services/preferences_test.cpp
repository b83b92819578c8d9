/*
 * Tests that stored preferences survive restarts, failed writes and damaged files. Each test
 * writes through one Preferences object or world and then looks at the file itself or opens it
 * with a second object, which stands for the next launch. Changes reach the disk through Save,
 * through the end of a frame, or when the object is destroyed, and the tests cover all three.
 * After a write that does not go through, the old file must still be whole; a file that cannot be
 * understood must survive as a backup.
 */
#include "platform/core/log.hpp"
#include "platform/services/preferences.hpp"
#include "platform/services/service_settings.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace lb {
namespace {

// Reads in binary mode so that comparisons are byte for byte.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::filesystem::path& p, const std::string& text) {
  // The temporary stream is closed at the end of the statement, so the text is on file before the
  // function returns.
  std::ofstream(p, std::ios::binary) << text;
}

class PreferencesTest : public ::testing::Test {
 protected:
  LogCapture log;
  TempDir dir;
  // Built from dir, so it must stay declared after it.
  std::filesystem::path file = dir / "preferences.json";
};

TEST_F(PreferencesTest, ValuesRoundTripThroughTheFile) {
  {
    Preferences prefs(file);
    EXPECT_FALSE(prefs.HasKey("level"));
    EXPECT_EQ(prefs.GetInt("level"), 0);  // a first launch starts at level index 0
    EXPECT_EQ(prefs.GetString("PLAYERNAME", "KING"), "KING");
    prefs.SetInt("level", 7);
    prefs.SetString("PLAYERNAME", "Ünïcode \"name\"\n");
    prefs.SetInt("FIRSTTIME", 1);
    prefs.SetInt("gone", 3);
    prefs.DeleteKey("gone");
    EXPECT_TRUE(prefs.Save());
  }
  Preferences again(file);
  EXPECT_EQ(again.GetInt("level"), 7);
  EXPECT_EQ(again.GetString("PLAYERNAME"), "Ünïcode \"name\"\n");
  EXPECT_EQ(again.GetInt("FIRSTTIME"), 1);
  EXPECT_FALSE(again.HasKey("gone"));
  // Asking for the wrong kind gives the default, not a conversion.
  EXPECT_EQ(again.GetInt("PLAYERNAME", -1), -1);
  EXPECT_EQ(again.GetString("level", "none"), "none");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PreferencesTest, ValuesOfOtherKindsInTheFileAreKept) {
  // "big" is valid JSON but larger than a 32-bit int can hold (2147483647), so GetInt has to give
  // the default instead of a cut-off number, and the value must still be written back in full.
  writeFile(file, R"({ "volume": 0.5, "flags": [1, 2], "big": 99999999999, "level": 2 })");
  {
    Preferences prefs(file);
    EXPECT_EQ(prefs.GetInt("level"), 2);
    EXPECT_TRUE(prefs.HasKey("volume"));
    EXPECT_EQ(prefs.GetInt("big", -1), -1);
    // There is no Save here: the change reaches the file when prefs is destroyed at the end of the
    // block.
    prefs.SetInt("level", 3);
  }  // the world going away writes pending changes
  const auto j = nlohmann::json::parse(readFile(file));
  EXPECT_EQ(j["level"], 3);
  EXPECT_EQ(j["volume"], 0.5);
  EXPECT_EQ(j["flags"], nlohmann::json::parse("[1, 2]"));
  EXPECT_EQ(j["big"], 99999999999LL);
}

TEST_F(PreferencesTest, AWorldWritesChangesAtTheEndOfTheFrameIntoItsDataDirectory) {
  {
    World world;
    // Neither directory exists yet, so the write has to create both levels.
    world.service<ServiceSettings>().dataDir = dir.path() / "nested" / "data";
    world.service<Preferences>().SetInt("level", 4);
    world.step();
    // Read while the world is still alive, which shows that the step did the writing and not the
    // destructor.
    EXPECT_EQ(nlohmann::json::parse(readFile(dir.path() / "nested/data/preferences.json"))["level"], 4);
  }
  World next;
  next.service<ServiceSettings>().dataDir = dir.path() / "nested" / "data";
  EXPECT_EQ(next.service<Preferences>().GetInt("level"), 4);
}

// Two ways a write fails: the temporary file cannot be made, or the disk fills up halfway.
TEST_F(PreferencesTest, AFailedWriteLeavesTheOldFileIntact) {
  const std::string old = "{\n  \"level\": 5\n}\n";
  // breakIt makes the next write fail and mendIt undoes exactly that, so the same object can then
  // show that it recovers.
  struct Case {
    const char* name;
    std::function<void()> breakIt, mendIt;
  };
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Must match the temporary name that Save uses, since the first case blocks it by putting a
  // directory there.
  const std::filesystem::path temp = dir / "preferences.json.tmp";
  const Case cases[] = {
      {"temporary file blocked",
       [&] { std::filesystem::create_directory(temp); },
       [&] { std::filesystem::remove(temp); }},
      {"disk full mid-write",
       [&] {
         std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing the test
         rlimit small = saved;
         // Only the soft limit is lowered, which lets the process raise it again afterwards. The
         // new contents hold a name of 200 characters, so the write stops after 16 bytes.
         small.rlim_cur = 16;
         setrlimit(RLIMIT_FSIZE, &small);
       },
       [&] { setrlimit(RLIMIT_FSIZE, &saved); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written afresh for each case, because the previous one ended with a successful save.
    writeFile(file, old);
    LogCapture capture;
    Preferences prefs(file);
    prefs.SetString("PLAYERNAME", std::string(200, 'x'));
    c.breakIt();
    const bool saved = prefs.Save();
    prefs.endFrame();  // the end-of-frame write does not retry until the next change
    // Checked before mending. It asks for a regular file because in the first case a directory
    // sits at this path on purpose.
    EXPECT_FALSE(std::filesystem::is_regular_file(temp)) << "a half-written temporary file was left behind";
    c.mendIt();
    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(file), old);
    // One error for both the Save and the endFrame call, which shows that the end of the frame did
    // not try again.
    EXPECT_EQ(capture.errorCount(), 1);
    EXPECT_TRUE(capture.contains(file.string()));

    EXPECT_TRUE(prefs.Save());  // mended: the same change goes through
    EXPECT_EQ(Preferences(file).GetString("PLAYERNAME").size(), 200u);
  }
}

TEST_F(PreferencesTest, ACorruptFileIsReportedKeptAsABackupAndTheGameStartsFromDefaults) {
  struct Case {
    std::string contents;
    const char* problem;
  };
  // Well-formed JSON, but 50000 arrays deep: it has to be refused by a depth limit before nested
  // handling can exhaust the stack.
  const std::string deep = "{\"k\": " + std::string(50000, '[') + std::string(50000, ']') + "}";
  const Case cases[] = {
      {"{ \"level\": 3, ", "not valid JSON"},
      {deep, "nested deeper than"},
      {"{ \"level\": 1e999 }", "not valid JSON"},
      {"", "not valid JSON"},
      {std::string("\x89PNG\r\n\x1a\n\x01\x02", 10), "not valid JSON"},
      {"[3, \"KING\"]", "holds a JSON array"},
      {"42", "holds a JSON number"},
  };
  for (const Case& c : cases) {
    // Cut to 40 characters, as the deep case alone is over 100000 long.
    SCOPED_TRACE(c.contents.substr(0, 40));
    TempDir fresh;
    const std::filesystem::path f = fresh / "preferences.json";
    writeFile(f, c.contents);
    LogCapture capture;
    Preferences prefs(f);
    EXPECT_FALSE(prefs.HasKey("level"));
    EXPECT_EQ(prefs.GetInt("level"), 0);
    // An ASSERT, because front() on the next line needs at least one entry.
    ASSERT_EQ(capture.errorCount(), 1);
    const std::string& message = capture.lines().front().text;
    EXPECT_NE(message.find(f.string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    EXPECT_NE(message.find(prefs.backup().string()), std::string::npos) << message;
    // The backup must hold the damaged contents unchanged, so nothing the player had is lost.
    EXPECT_EQ(readFile(prefs.backup()), c.contents);

    prefs.SetInt("level", 1);
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(Preferences(f).GetInt("level"), 1);
    // Checked again after saving: writing the new file must leave the backup alone.
    EXPECT_EQ(readFile(prefs.backup()), c.contents);
  }
}

TEST_F(PreferencesTest, ASecondCorruptFileDoesNotOverwriteTheFirstBackup) {
  writeFile(file, "first {");
  // The temporary object lives only for this statement, so the path is copied out. Loading alone
  // is enough to make the backup.
  const std::filesystem::path first = Preferences(file).backup();
  writeFile(file, "second {");
  const std::filesystem::path second = Preferences(file).backup();
  EXPECT_NE(first, second);
  EXPECT_EQ(readFile(first), "first {");
  EXPECT_EQ(readFile(second), "second {");
}

}  // namespace
}  // namespace lb
