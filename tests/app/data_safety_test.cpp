// Data that reaches outside the assets folder, names a file of the wrong kind, nests without end or overflows
// where it is used: the executable names file and JSON path, refuses it and never crashes.
#include "run_program.hpp"
#include "services/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace lb {
namespace {

namespace fs = std::filesystem;
using lb::testing::RunLedgeblade;

/// A scratch folder, removed afterwards, that files are written into.
struct Scratch : TempDir {
  // Creates the folders in name as needed and replaces a file that is already there, which lets
  // the loops below reuse one scene name for each case. The stream is a temporary that closes at
  // the end of its statement, so the file is complete before a program is started on it. The full
  // path is returned for use on the command line.
  std::string write(const std::string& name, const std::string& text) const {
    fs::create_directories((path() / name).parent_path());
    std::ofstream(path() / name, std::ios::binary) << text;
    return (path() / name).string();
  }
  std::string str() const { return path().string(); }
};

// The components are pasted into the array unchanged, so one string may hold several, separated by
// commas. The first is then found at /objects/0/components/0, the path that the expected messages
// are built on.
std::string sceneWith(const std::string& components) {
  return R"({ "objects": [ { "name": "Thing", "components": [ )" + components + " ] } ] }";
}

TEST(DataSafety, ADeeplyNestedPreferencesFileIsSetAsideAndTheGameStarts) {
  Scratch data;
  const int n = 50000;
  // Opening and closing brackets balance, so this is well-formed JSON and can be refused only for
  // its depth. 50000 levels are enough to endanger the stack of a parser that recurses without a
  // limit.
  data.write("preferences.json", "{\"k\":" + std::string(n, '[') + std::string(n, ']') + "}");
  auto r = RunLedgeblade("--headless --scene MainMenu --frames 10", false, data.str());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("nested deeper than"), std::string::npos) << r.output;
  // The file is kept under another name and not deleted, while the start itself still ends with
  // exit code 0.
  EXPECT_TRUE(fs::exists(data / "preferences.json.corrupt"));
}

TEST(DataSafety, AssetPathsNamedByDataStayInsideTheAssetsFolder) {
  Scratch outside;
  // The first characters of this text serve as a marker: if they turn up in the program's output,
  // the file's content was read and shown.
  outside.write("secret.json", "root:x:0:0:root:/root:/bin/bash\n");
  Scratch assets;
  assets.write("sounds/ok.json", R"({ "preset": "click" })");
  // The link's own path lies inside the assets folder and contains no "..", so it is caught only
  // if links are resolved before the location is judged.
  fs::create_symlink(outside / "secret.json", assets / "sounds/link.json");
  // Goes up one level and down into the other scratch folder, which works because the two are
  // siblings. The path thus leads to a file that exists, and the refusal cannot be mistaken for a
  // missing file.
  const std::string escape = "../" + outside.path().filename().string() + "/secret.json";
  const struct {
    const char* what;
    std::string scene, pointer;
  } cases[] = {
      {"a prefab climbing out", R"({ "objects": [ { "prefab": ")" + escape + R"(" } ] })", "/objects/0/prefab"},
      {"an absolute prefab", R"({ "objects": [ { "prefab": ")" + outside.str() + R"(/secret.json" } ] })",
       "/objects/0/prefab"},
      {"a clip climbing out", sceneWith(R"({ "type": "AudioSource", "clip": ")" + escape + R"(" })"),
       "/objects/0/components/0/clip"},
      {"a clip through a link", sceneWith(R"({ "type": "AudioSource", "clip": "sounds/link.json" })"),
       "/objects/0/components/0/clip"},
      {"a controller", sceneWith(R"({ "type": "Animator", "controller": "/etc/passwd" })"),
       "/objects/0/components/0/controller"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string scene = assets.write("scenes/escape.json", c.scene);
    // Checking and running have to agree: each must end with exit code 1, which also rules out a
    // crash, and name the same scene and JSON path.
    for (const std::string& command : {"--check " + scene, "--headless --frames 1 --scene " + scene}) {
      auto r = RunLedgeblade("--assets " + assets.str() + " " + command);
      EXPECT_EQ(r.exitCode, 1) << r.output;
      EXPECT_NE(r.output.find("scenes/escape.json: " + c.pointer + ": asset path"), std::string::npos) << r.output;
      EXPECT_NE(r.output.find("leads outside the assets folder"), std::string::npos) << r.output;
      EXPECT_EQ(r.output.find("root:x"), std::string::npos) << "a foreign file was shown: " << r.output;
    }
  }
}

TEST(DataSafety, CheckReadsEveryNamedFileAsTheGameWould) {
  Scratch assets;
  assets.write("sounds/ok.json", R"({ "preset": "click" })");
  // Cut off in the middle of a string, so it is not even valid JSON. The box prefab and the click
  // sound are well formed and become wrong only through the component that names them.
  assets.write("sounds/cut.json", R"({ "layers": [ { "waveform": "sq)");
  assets.write("prefabs/box.json", R"({ "objects": [ { "name": "Box" } ] })");
  const struct {
    const char* what;
    // pointer and problem are joined to the scene's name further down, so the message must blame
    // the field that names the file and not just the file itself. The pivot of 3.4e38 still fits
    // in a float, whose limit is about 3.4028e38, but leaves hardly any room for arithmetic.
    std::string components, pointer, problem;
  } cases[] = {
      {"a prefab as a sound", R"({ "type": "AudioSource", "clip": "prefabs/box.json" })",
       "/objects/0/components/0/clip", "'prefabs/box.json' is not a usable sound"},
      {"a truncated sound", R"({ "type": "AudioSource", "clip": "sounds/cut.json" })",
       "/objects/0/components/0/clip", "'sounds/cut.json' is not a usable sound"},
      {"a sound as a controller", R"({ "type": "Animator", "controller": "sounds/ok.json" })",
       "/objects/0/components/0/controller", "'sounds/ok.json' is not a usable controller"},
      {"a pivot that overflows", R"({ "type": "RectTransform", "pivot": [3.4e38, 0.5] })",
       "/objects/0/components/0/pivot/0", "number out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string scene = assets.write("scenes/kinds.json", sceneWith(c.components));
    // The plain --check names no scene, so it has to find scenes/kinds.json in the assets folder
    // by itself, while the second command loads it as the game does.
    for (const std::string& command : {std::string("--check"), "--headless --frames 1 --scene " + scene}) {
      auto r = RunLedgeblade("--assets " + assets.str() + " " + command);
      EXPECT_EQ(r.exitCode, 1) << r.output;
      EXPECT_NE(r.output.find("scenes/kinds.json: " + c.pointer + ": " + c.problem), std::string::npos) << r.output;
    }
  }
}

TEST(DataSafety, CheckWarnsAboutASecondCopyOfASingleComponent) {
  Scratch assets;
  // Two components in one string: the first is accepted, so the warning must point at index 1.
  std::string scene = assets.write("scenes/twice.json", sceneWith(R"({ "type": "FPSDisplay" }, { "type": "FPSDisplay" })"));
  auto r = RunLedgeblade("--assets " + assets.str() + " --check");
  EXPECT_EQ(r.exitCode, 0) << "a warning is no error: " << r.output;
  EXPECT_NE(r.output.find("scenes/twice.json: /objects/0/components/1: warning: a second FPSDisplay on \"Thing\""),
            std::string::npos) << r.output;
}

TEST(DataSafety, CheckAndInputRefuseWhatTheyCannotUse) {
  Scratch empty;
  // An empty folder contains no faults, but reporting success would hide a mistyped path. It
  // therefore counts as a failure, and the words "all valid" must not appear.
  auto r = RunLedgeblade("--check --assets " + empty.str());
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("nothing was checked"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("all valid"), std::string::npos) << r.output;

  // The path exists but is a folder, so a mere test for existence would let it through.
  r = RunLedgeblade("--headless --frames 1 --input " + empty.str());
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("is a folder"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace lb
