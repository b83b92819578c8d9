// Broken controller and clip data is refused with a message naming the file, the JSON path and the fault.

#include "animation/animation_fixture.hpp"

namespace lb {
namespace {

// Parses a controller that is expected to fail and returns the message it produced. The fixture
// folder is set up first because the clip loader passed below resolves paths such as
// clips/idle.json through it. An unexpected success fails the test but still returns, with
// whatever error text there is.
std::string loadControllerText(const std::string& text) {
  test::useAnimationFixtures();
  std::string error;
  auto asset = ControllerAsset::FromText(
      text, "bad.json", [](const std::string& path, std::string& e) { return AnimationAssets::LoadClip(path, e); },
      error);
  EXPECT_FALSE(asset);
  return error;
}

// A one-layer controller around the given states, with a few parameters declared.
std::string controllerWith(const std::string& states, const std::string& layerExtra = "") {
  // Both arguments are pasted into the JSON as they stand. layerExtra lands directly before
  // "states" and so has to end with its own comma, as in "entry": "Start", while several states
  // are joined by commas without a trailing one.
  return R"({ "parameters": { "Walk": "float", "Jump": "trigger", "IsGrounded": "bool", "Combo": "int" },
              "layers": [ { "name": "Base", )" +
         layerExtra + R"( "states": [ )" + states + " ] } ] }";
}

TEST(AnimationLoading, ControllerErrorsNameFilePathAndFault) {
  struct Case {
    const char* what;
    std::string text;
    // Only a part of the message, looked up with find. Some rows start at the file name and others
    // further in, so a row can pin down just the wording it is about.
    std::string expected;
  };
  const std::string idle = R"({ "name": "Idle", "clip": "clips/idle.json" })";
  // Path indices count from 0. In the first row "IsGrounded" is valid and the misspelt "Wlak > 1"
  // comes second, so the message must point at /when/1 and not at the transition as a whole.
  const Case cases[] = {
      {"unknown parameter in a condition",
       controllerWith(R"({ "name": "Idle", "transitions": [ { "to": "Idle", "when": ["IsGrounded", "Wlak > 1"] } ] })"),
       R"(bad.json: /layers/0/states/0/transitions/0/when/1: unknown parameter "Wlak" (declared: )"},
      {"unknown target state",
       controllerWith(R"({ "name": "Idle", "transitions": [ { "to": "Run", "when": ["Jump"] } ] })"),
       R"(bad.json: /layers/0/states/0/transitions/0/to: unknown state "Run" in layer "Base" (states: Idle))"},
      {"unknown entry state", controllerWith(idle, R"("entry": "Start",)"),
       R"(bad.json: /layers/0/entry: unknown state "Start")"},
      {"bad bone in a mask", controllerWith(idle, R"("mask": ["LeftHnd"],)"),
       R"(bad.json: /layers/0/mask/0: unknown bone "LeftHnd")"},
      {"wrong test for a bool",
       controllerWith(R"({ "name": "Idle", "transitions": [ { "to": "Idle", "when": ["IsGrounded > 1"] } ] })"),
       "/when/0: \"IsGrounded > 1\": a bool parameter is tested as \"Name\" or \"!Name\""},
      {"int compared with a fraction",
       controllerWith(R"({ "name": "Idle", "transitions": [ { "to": "Idle", "when": ["Combo == 1.5"] } ] })"),
       "a int parameter is tested as"},
      {"transition that would fire every frame",
       controllerWith(R"({ "name": "Idle", "transitions": [ { "to": "Idle" } ] })"),
       "/layers/0/states/0/transitions/0: a transition needs conditions"},
      {"blend over a bool", controllerWith(R"({ "name": "Move", "blend": { "parameter": "IsGrounded",
          "motions": [ { "clip": "clips/walk.json", "threshold": 0 } ] } })"),
       R"(/layers/0/states/0/blend/parameter: parameter "IsGrounded" is a bool, expected a float)"},
      {"missing clip file", controllerWith(R"({ "name": "Idle", "clip": "clips/nope.json" })"),
       R"(bad.json: /layers/0/states/0/clip: cannot load clip "clips/nope.json": clips/nope.json: cannot open)"},
      {"misspelt field", controllerWith(R"({ "name": "Idle", "clip": "clips/idle.json", "sped": 2 })"),
       R"(/layers/0/states/0: unknown field "sped")"},
      {"duplicate state", controllerWith(idle + "," + idle), R"(/layers/0/states/1/name: a second state named "Idle")"},
      {"not JSON", R"({ "layers": [ } )", "bad.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The text is loaded a second time only when the check fails, to print the message that was
    // really produced.
    EXPECT_NE(loadControllerText(c.text).find(c.expected), std::string::npos) << loadControllerText(c.text);
  }
}

TEST(AnimationLoading, ClipErrorsNameFilePathAndFault) {
  struct Case {
    const char* what;
    const char* text;
    const char* expected;
  };
  // A key is a list that starts with its time, so /rotation/1/0 means the time of the second key:
  // 0.2 after 0.5 does not rise. Likewise a key at 2 s is refused in a clip of length 1, and a key
  // with three numbers lacks its z.
  const Case cases[] = {
      {"bad bone", R"({ "length": 1, "bones": { "LeftHnd": { "rotation": [[0, 0, 0, 0]] } } })",
       R"(clip.json: /bones/LeftHnd: unknown bone "LeftHnd" (bones: Hips, Spine,)"},
      {"keys out of order", R"({ "length": 1, "bones": { "Spine": { "rotation": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]] } } })",
       "clip.json: /bones/Spine/rotation/1/0: key times must rise strictly"},
      {"key past the end", R"({ "length": 1, "bones": { "Spine": { "rotation": [[2, 0, 0, 0]] } } })",
       "/bones/Spine/rotation/0/0: key time 2.000000 lies outside 0..1.000000"},
      {"short key", R"({ "length": 1, "bones": { "Hips": { "position": [[0, 1, 2]] } } })",
       "/bones/Hips/position/0: a key is [seconds, x, y, z]"},
      {"root motion without hips", R"({ "length": 1, "rootMotion": "y", "bones": {} })",
       "/rootMotion: root motion is taken from the hips"},
      {"bad root axes", R"({ "length": 1, "rootMotion": "up", "bones": {} })", "/rootMotion: root motion axes"},
      {"zero length", R"({ "length": 0, "bones": {} })", "/length: a clip's length must be above 0"},
      {"missing bones", R"({ "length": 1 })", R"(clip.json: /: missing "bones")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // The error string is new for each row, so a message from the row before cannot satisfy the
    // search.
    EXPECT_FALSE(Clip::FromText(c.text, "clip.json", error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST(AnimationLoading, FilesLoadOnceAndFailuresStayReported) {
  test::useAnimationFixtures();
  std::string error;
  auto a = AnimationAssets::LoadController("controllers/test.json", error);
  // The same file is named once relative to the fixtures and once by a longer path with a detour
  // through "..". The comparison below is between the shared pointers, so an equal second copy
  // would not pass.
  auto b = AnimationAssets::LoadController(test::animationFixtures() + "/controllers/../controllers/test.json", error);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b) << "one shared asset per file, however the path is written";

  // The text is cleared before each attempt, so the second one must write the message again. A
  // failure that was remembered but returned silently would be caught here.
  for (int attempt = 0; attempt < 2; ++attempt) {
    error.clear();
    EXPECT_FALSE(AnimationAssets::LoadController("controllers/missing.json", error));
    EXPECT_NE(error.find("controllers/missing.json: cannot open"), std::string::npos) << error;
  }
}

TEST(AnimationLoading, CheckerReportsEveryBrokenFileOfAFolder) {
  test::useAnimationFixtures();
  EXPECT_TRUE(AnimationAssets::CheckFolder("controllers").empty());
  EXPECT_TRUE(AnimationAssets::CheckFolder("clips").empty());
  std::vector<std::string> errors = AnimationAssets::CheckFolder("broken");
  // Stops the test if the count differs, since both entries are indexed below. The order is fixed
  // too: the controller's error comes before the pose's.
  ASSERT_EQ(errors.size(), 2u);
  // rfind with position 0 can match only at the very start, so this tests a prefix: the message
  // has to begin with the file's path relative to the fixtures.
  EXPECT_EQ(errors[0].rfind("broken/controller.json: /layers/0/states/0/transitions/0/to: unknown state \"Run\"", 0), 0u)
      << errors[0];
  EXPECT_EQ(errors[1].rfind("broken/pose.json: /bones/Tail: unknown bone \"Tail\"", 0), 0u) << errors[1];
}

}  // namespace
}  // namespace lb
