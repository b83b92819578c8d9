/*
 * Writes small JSON files, applies each to a fresh LayerMatrix with ApplyLayerSettings, and checks
 * both the returned problems and which layer pairs still collide. A good file returns no problems,
 * a broken one returns exactly one and leaves the matrix as it was, and a missing file counts as
 * having no settings.
 */
#include "app/project_settings.hpp"
#include "platform/core/layers.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace lb {
namespace {

// One file per test: CTest runs each test in its own process, at the same time as the others.
std::filesystem::path writeSettings(const std::string& text) {
  std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  auto p = std::filesystem::temp_directory_path() / ("ledgeblade_layers_" + test + ".json");
  std::ofstream(p) << text;
  return p;
}

TEST(LayerSettings, IgnoredPairsAreAppliedBothWays) {
  LayerMatrix layers;
  // The line break inside the raw string ends the // comment, otherwise the closing brace would be
  // part of it.
  auto problems = ApplyLayerSettings(writeSettings(R"({ "ignoreCollisions": [ [9, 8], [9, 9] ] // comments too
  })"), layers);
  EXPECT_TRUE(problems.empty());
  EXPECT_FALSE(layers.Collides(8, 9));
  EXPECT_FALSE(layers.Collides(9, 8));
  EXPECT_FALSE(layers.Collides(9, 9));
  // Ignoring layer 9 against itself must not spill over to layer 8 against itself.
  EXPECT_TRUE(layers.Collides(8, 8));
  EXPECT_TRUE(layers.Collides(0, 9));
}

TEST(LayerSettings, BrokenFilesChangeNothingAndSayWhere) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  // The first case puts a valid pair before the bad one at index 1, so the last check in the loop
  // shows that [9, 8] was not applied on its own.
  for (const Case& c : {Case{R"({ "ignoreCollisions": [ [9, 8], [9, 40] ] })", "/ignoreCollisions/1: expected a pair"},
                        Case{R"({ "ignore": [] })", "expected { \"ignoreCollisions\""},
                        Case{R"({ "ignoreCollisions": [ )", "syntax error"}}) {
    LayerMatrix layers;
    auto problems = ApplyLayerSettings(writeSettings(c.text), layers);
    ASSERT_EQ(problems.size(), 1u) << c.text;
    EXPECT_NE(problems[0].find(c.fragment), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("ledgeblade_layers_"), std::string::npos) << problems[0];
    EXPECT_TRUE(layers.Collides(8, 9));  // nothing applied
  }
}

TEST(LayerSettings, AMissingFileChangesNothing) {
  LayerMatrix layers;
  EXPECT_TRUE(ApplyLayerSettings("/nonexistent/layers.json", layers).empty());
  EXPECT_TRUE(layers.Collides(9, 9));
}

}  // namespace
}  // namespace lb
