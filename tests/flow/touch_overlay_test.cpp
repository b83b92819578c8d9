// The executable under a display: a desktop run of a level draws no touch controls until a finger touches, a run
// with --mobile draws them from the first frame. Skipped without a display (scripts/test.sh runs under Xvfb).

#include "../services/temp_dir.hpp"
#include "app/run_program.hpp"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace lb {
namespace {

/// Gold pixels (the jump button's colour) around where the jump button sits, bottom right; -1 without an image.
int goldAroundTheJumpButton(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
  if (!data) return -1;
  int n = 0;
  for (int y = h - 240; y < h - 60; ++y)
    for (int x = w - 240; x < w - 60; ++x) {
      const unsigned char* p = &data[(static_cast<size_t>(y) * w + x) * 3];
      n += p[0] > 215 && p[1] > 150 && p[1] < 215 && p[2] < 110;
    }
  stbi_image_free(data);
  return n;
}

TEST(TouchOverlay, ADesktopLevelShowsNoTouchControlsUntilATouchAndMobileShowsThem) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const TempDir temp;
  ::setenv("LEDGEBLADE_DATA_DIR", (temp.path() / "data").c_str(), 1);
  struct Case {
    const char* name;
    std::string options;
  };
  std::string touch = (temp.path() / "touch.input").string();
  std::ofstream(touch) << "5 touch down 0 640 600\n7 touch up 0\n";  // a tap in the sky, above everything
  // A scripted run keeps its focus: another test's window on the same display would pause an unscripted one, and a
  // paused level hides the touch controls.
  std::string focus = (temp.path() / "focus.input").string();
  std::ofstream(focus) << "0 window focus\n";
  int gold[3] = {};
  const Case cases[] = {{"desktop", "--input " + focus + " "},
                        {"mobile", "--mobile --input " + focus + " "},
                        {"desktop, touched", "--input " + touch + " "}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    std::string png = (temp.path() / ("shot" + std::to_string(i) + ".png")).string();
    auto r = lb::testing::RunLedgeblade(
        "--scene Scene_1 --frames 20 --size 1280x720 " + cases[i].options + "--screenshot " + png, true);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    gold[i] = goldAroundTheJumpButton(png);
    ASSERT_GE(gold[i], 0) << "no image";
  }
  ::unsetenv("LEDGEBLADE_DATA_DIR");
  EXPECT_GT(gold[1], 8000);             // the gold jump button, 170 px across
  EXPECT_LT(gold[0], gold[1] / 4);      // not drawn (whatever gold the level itself shows there)
  EXPECT_GT(gold[2], 8000);             // a touch brings them
}

}  // namespace
}  // namespace lb
