// The test yard as the player first sees it: the built executable renders 60 frames in a window and saves the
// last one, which must show the hero, the level and the on-screen controls. Skipped without a display.

#include "app/run_program.hpp"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace {

struct Rgb {
  float r, g, b;
};

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;  // RGBA, top row first
  /// The pixel at (x, y) counted from the bottom-left, as screen points are.
  Rgb at(int x, int y) const {
    const unsigned char* p = &pixels[(size_t(height - 1 - y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }
  /// Share of the pixels in a box (bottom-left origin, pixels) that pass a test.
  float share(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& test) const {
    int hits = 0, all = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++all)
        if (test(at(x, y))) ++hits;
    return all ? float(hits) / all : 0;
  }
};

// Colour classes of the yard's art.
bool steelBlue(Rgb c) { return c.b > 0.4f && c.b > c.r + 0.15f && c.b > c.g + 0.05f; }
bool moss(Rgb c) { return c.g > 0.5f && c.g > c.r + 0.1f && c.g > c.b + 0.2f; }
bool gold(Rgb c) { return c.r > 0.85f && c.g > 0.6f && c.g < 0.85f && c.b < 0.35f; }
bool scarfOrPlume(Rgb c) { return c.r > 0.85f && c.b < 0.3f && c.g < 0.85f; }

TEST(TestYardScreenshot, ShowsTheHeroTheLevelAndTheControls) {
  const std::string path = (std::filesystem::temp_directory_path() / "ledgeblade_test_yard.png").string();
  std::filesystem::remove(path);
  auto [code, out] = lb::testing::RunLedgeblade("--scene test_yard --frames 60 --size 1280x720 --screenshot " + path,
                                                /*windowed=*/true);
  if (code != 0 && out.find("no display") != std::string::npos) GTEST_SKIP() << "no display: " << out;
  ASSERT_EQ(code, 0) << out;

  Shot shot;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &shot.width, &shot.height, &channels, 4);
  ASSERT_NE(data, nullptr) << "no readable PNG at " << path;
  shot.pixels.assign(data, data + size_t(shot.width) * shot.height * 4);
  stbi_image_free(data);
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 720);

  std::set<int> colours;
  for (int y = 0; y < shot.height; y += 8)
    for (int x = 0; x < shot.width; x += 8) {
      Rgb c = shot.at(x, y);
      colours.insert(int(c.r * 15) * 256 + int(c.g * 15) * 16 + int(c.b * 15));
    }
  EXPECT_GT(colours.size(), 40u) << "a real picture, not a blank or flat frame";

  // The hero stands just left of the middle, a sixth of the screen high, a little below the centre (the camera
  // looks down on him): steel-blue armour, bright scarf and plume.
  EXPECT_GT(shot.share(500, 300, 680, 470, steelBlue), 0.03f);
  EXPECT_GT(shot.share(500, 300, 680, 470, scarfOrPlume), 0.003f);
  // The level: the mossy top of the ground runs across the screen.
  EXPECT_GT(shot.share(0, 250, 1280, 500, moss), 0.02f);
  // The controls: the gold jump button bottom-right, the stick's light knob bottom-left, dark panels around.
  EXPECT_GT(shot.share(1050, 60, 1210, 220, gold), 0.5f);
  EXPECT_EQ(shot.share(0, 0, 640, 360, gold), 0) << "nothing gold on the stick's side";
  Rgb knob = shot.at(190, 190);
  EXPECT_GT(knob.r, 0.45f);
  EXPECT_NEAR(knob.r, knob.b, 0.12f) << "the knob is a light grey";
  Rgb pad = shot.at(100, 190);
  EXPECT_LT(pad.r + pad.g + pad.b, knob.r + knob.g + knob.b) << "the stick's panel is darker than its knob";
  std::filesystem::remove(path);
}

}  // namespace
