// The executable as a player or designer meets it: --help, --check, headless runs and refused scenes.
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace lb {
namespace {

using lb::testing::RunLedgeblade;

// Writes a scratch input file and returns its path. The path is built from a fixed prefix plus
// `name`, so each test needs its own name. Callers paste the path unquoted into a shell command
// line, so `name` must hold no spaces or shell characters.
std::string writeTemp(const std::string& name, const std::string& text) {
  std::filesystem::path p = std::filesystem::temp_directory_path() / ("ledgeblade_test_" + name);
  // The unnamed stream dies at the end of this statement, which flushes and closes the file before
  // the program is started to read it.
  std::ofstream(p) << text;
  return p.string();
}

TEST(Executable, HelpListsEveryOption) {
  auto r = RunLedgeblade("--help");
  EXPECT_EQ(r.exitCode, 0);
  // Each option only has to appear somewhere in the output, so the wording and order of the help
  // text can change freely.
  for (const char* option : {"--headless", "--scene", "--frames", "--dump", "--input", "--screenshot", "--check",
                             "--assets", "--level", "--help"})
    EXPECT_NE(r.output.find(option), std::string::npos) << option;
}

TEST(Executable, CheckPassesOnTheShippedAssets) {
  auto r = RunLedgeblade("--check");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Nor does it warn: an enemy left out of GameManager's list would fight on through a pause.
  EXPECT_EQ(r.output.find("warning:"), std::string::npos) << r.output;
}

TEST(Executable, CheckNamesFilePathAndUnknownField) {
  std::string file = writeTemp("unknown_field.json", R"({ "objects": [
      { "id": "a", "name": "A" },
      { "id": "b", "name": "B", "bogusField": 3 } ] })");
  auto r = RunLedgeblade("--check " + file);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find(file), std::string::npos) << r.output;
  // Indices in the reported path count from zero: object "b" with the stray field is the second
  // entry, hence /objects/1.
  EXPECT_NE(r.output.find("/objects/1"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("bogusField"), std::string::npos) << r.output;
}

TEST(Executable, HeadlessRunPrintsASummaryAndDumps) {
  std::string scene = writeTemp("tiny_scene.json", R"({ "scene": "Tiny", "objects": [
      { "id": "box", "name": "Box", "tag": "Respawn", "position": [1, 2, 3] } ] })");
  std::string dump = (std::filesystem::temp_directory_path() / "ledgeblade_test_dump.json").string();
  auto r = RunLedgeblade("--headless --frames 30 --scene " + scene + " --dump " + dump);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // 30 frames at 60 per second make 30 / 60 = 0.50 s.
  EXPECT_NE(r.output.find("headless: 30 frames, 0.50 s simulated"), std::string::npos) << r.output;
  // A dump that cannot be opened reads as empty text, so both searches below would fail.
  std::ifstream in(dump);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The quotes and the capital letter matter: they match the name "Box" but not the id "box".
  EXPECT_NE(text.find("\"Box\""), std::string::npos);
  EXPECT_NE(text.find("\"Tiny\""), std::string::npos);
}

TEST(Executable, BrokenSceneIsRefusedWithItsErrors) {
  std::string scene = writeTemp("broken_scene.json", R"({ "objects": [ { "name": "X", "components": [
      { "type": "NoSuchComponent" } ] } ] })");
  auto r = RunLedgeblade("--headless --frames 1 --scene " + scene);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("NoSuchComponent"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("was refused"), std::string::npos) << r.output;
}

TEST(Executable, BadInputScriptIsRefusedWithItsLine) {
  std::string script = writeTemp("bad_input.txt", "0 key down Right\n5 jump around\n");
  auto r = RunLedgeblade("--headless --frames 1 --input " + script);
  EXPECT_EQ(r.exitCode, 1);
  // Script lines count from one. The first line is well formed, so the error must point at the
  // second, "5 jump around".
  EXPECT_NE(r.output.find(":2"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace lb
