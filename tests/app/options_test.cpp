/*
 * Feeds argument lists to ParseOptions and checks either the Options that come back or the error
 * text. The `parse` helper puts a program name in front, so each test lists just the arguments a
 * user would type. A refused command line gives an empty optional and fills the error string.
 */
#include "app/options.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace lb {
namespace {

// Takes the list by value so that the program name can be inserted as argv[0] without changing the
// caller's list. `error` may stay null where a test expects success.
std::optional<Options> parse(std::vector<const char*> args, std::string* error = nullptr) {
  args.insert(args.begin(), "ledgeblade");
  return ParseOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(Options, ReadsEveryOption) {
  auto o = parse({"--headless", "--scene", "Scene_1", "--frames", "120", "--dump", "d.json", "--input", "i.txt", "--record", "r.txt",
                  "--screenshot", "s.png", "--assets", "a", "--size", "800x600", "--fullscreen", "--mobile",
                  "--inspector", "--level", "4"});
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->scene, "Scene_1");
  EXPECT_EQ(o->frames, 120);
  EXPECT_EQ(o->dumpPath, "d.json");
  EXPECT_EQ(o->inputPath, "i.txt");
  EXPECT_EQ(o->recordPath, "r.txt");
  EXPECT_EQ(o->screenshotPath, "s.png");
  EXPECT_EQ(o->assetsDir, "a");
  EXPECT_EQ(o->width, 800);
  EXPECT_EQ(o->height, 600);
  EXPECT_TRUE(o->fullscreen);
  EXPECT_TRUE(o->mobile);
  EXPECT_TRUE(o->inspector);
  EXPECT_EQ(o->level, 4);
}

TEST(Options, CheckTakesTheFollowingPaths) {
  // The next option ends the path list: a.json and b.json go to checkPaths, while "x" belongs to
  // --assets.
  auto o = parse({"--check", "a.json", "b.json", "--assets", "x"});
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->check);
  EXPECT_EQ(o->checkPaths, (std::vector<std::string>{"a.json", "b.json"}));
  EXPECT_EQ(o->assetsDir, "x");
}

TEST(Options, BadOptionsSayWhatIsWrong) {
  struct Case {
    std::vector<const char*> args;
    const char* fragment;
  };
  // The cases cover text that is no number, a negative count, an option at the end with its value
  // missing, a level just past the range (12 against 11), a malformed size and an unknown name.
  for (const Case& c : std::vector<Case>{{{"--frames", "ten"}, "--frames needs a whole number"},
                                        {{"--frames", "-5"}, "--frames needs a whole number"},
                                        {{"--scene"}, "--scene needs a value"},
                                        {{"--level", "12"}, "--level needs a level number from 1 to 11"},
                                        {{"--size", "wide"}, "--size needs WIDTHxHEIGHT"},
                                        {{"--bogus"}, "unknown option \"--bogus\""}}) {
    std::string error;
    EXPECT_FALSE(parse(c.args, &error));
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace lb
