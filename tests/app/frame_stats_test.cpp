// `--stats`: the figures leave out the warm-up frames, the 95th percentile is a nearest rank, memory is compared
// between the first and the last quarter of the counted frames, and what does not apply is null; the executable
// writes them headless and, under a display, with the draw calls of a known scene.

#include "app/frame_stats.hpp"
#include "run_program.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lb {
namespace {

nlohmann::json readJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

TEST(FrameStats, SumsUpTheFramesAfterTheWarmUp) {
  FrameStats stats;
  EXPECT_TRUE(nlohmann::json::parse(stats.json())["cpuFrameMs"]["p95"].is_null()) << "no frame yet";
  for (int i = 0; i < FrameStats::kWarmupFrames; ++i) stats.record({1000, 1000, 1000, 1000});
  for (int i = 1; i <= 100; ++i)
    stats.record({double(i), size_t(i % 2), 10 + i % 3, 500, size_t(i == 50 ? 9000 : 2000 + i)});
  nlohmann::json j = nlohmann::json::parse(stats.json());
  EXPECT_EQ(j["frames"], 100);
  EXPECT_DOUBLE_EQ(j["cpuFrameMs"]["mean"], 50.5);
  EXPECT_DOUBLE_EQ(j["cpuFrameMs"]["p95"], 95);
  EXPECT_DOUBLE_EQ(j["allocationsPerFrame"]["mean"], 0.5);
  EXPECT_DOUBLE_EQ(j["allocationsPerFrame"]["max"], 1);
  EXPECT_DOUBLE_EQ(j["drawCalls"]["max"], 12);
  EXPECT_DOUBLE_EQ(j["triangles"]["mean"], 500);
  EXPECT_DOUBLE_EQ(j["residentKb"]["firstQuarterMax"], 2025) << "frames 1 to 25";
  EXPECT_DOUBLE_EQ(j["residentKb"]["lastQuarterMax"], 2100) << "frames 76 to 100";
  EXPECT_DOUBLE_EQ(j["residentKb"]["max"], 9000);

  FrameStats headless;
  for (int i = 0; i < FrameStats::kWarmupFrames + 5; ++i) headless.record({0.5, 0, std::nullopt, std::nullopt});
  j = nlohmann::json::parse(headless.json());
  EXPECT_EQ(j["frames"], 5);
  EXPECT_TRUE(j["drawCalls"]["mean"].is_null());
  EXPECT_TRUE(j["triangles"]["max"].is_null());
  EXPECT_DOUBLE_EQ(j["cpuFrameMs"]["p95"], 0.5);
  EXPECT_TRUE(j["residentKb"]["firstQuarterMax"].is_null()) << "not a frame told its memory";

  std::string error;
  EXPECT_FALSE(headless.write("/nonexistent-folder/stats.json", &error));
  EXPECT_NE(error.find("/nonexistent-folder/stats.json"), std::string::npos) << error;
}

TEST(FrameStats, TheExecutableWritesThemHeadlessAndWindowed) {
  const std::string path = (std::filesystem::temp_directory_path() / "ledgeblade_stats.json").string();
  std::filesystem::remove(path);
  auto r = testing::RunLedgeblade("--headless --scene sample --frames 70 --stats " + path);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  nlohmann::json j = readJson(path);
  EXPECT_EQ(j["frames"], 10);
  EXPECT_TRUE(j["drawCalls"]["mean"].is_null()) << "nothing is drawn headless";
  EXPECT_GE(j["cpuFrameMs"]["mean"].get<double>(), 0);
  EXPECT_EQ(j["allocationsPerFrame"]["max"], 0) << "a steady headless frame of the sample scene allocates nothing";
#ifdef __linux__
  EXPECT_GT(j["residentKb"]["firstQuarterMax"].get<double>(), 1000);
  EXPECT_LE(j["residentKb"]["lastQuarterMax"].get<double>(), j["residentKb"]["max"].get<double>());
#endif

  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display for the windowed run";
  std::filesystem::remove(path);
  r = testing::RunLedgeblade("--scene sample --frames 70 --size 1280x720 --stats " + path, /*windowed=*/true);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  j = readJson(path);
  EXPECT_EQ(j["frames"], 10);
  // The sample scene stands still, so after half a second all of it is merged into two stretches (static
  // chunks), each drawn into the sun's shadow map and into the view, with the sky and the overlay; a seventh
  // call is the FXAA pass, where that (not multisampling) smooths the edges, as under a software rasteriser.
  const double calls = j["drawCalls"]["mean"];
  EXPECT_TRUE(calls == 6 || calls == 7) << calls;
  EXPECT_EQ(j["drawCalls"]["max"], calls);
  EXPECT_GT(j["triangles"]["mean"].get<double>(), 100);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace lb
