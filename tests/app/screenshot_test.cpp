// The executable under a display: the sample scene renders to a PNG with its 3D shapes, its title text and its
// button where the layout puts them. Skipped without a display (scripts/test.sh runs the suite under Xvfb).
#include "platform/math/math.hpp"
#include "run_program.hpp"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace lb {
namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  Vec3 at(int x, int yFromTop) const {
    const unsigned char* p = &rgb[(static_cast<size_t>(yFromTop) * width + x) * 3];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }
  /// How many pixels in the box (top-left origin) satisfy `test`.
  template <class Fn>
  int count(int x0, int y0, int x1, int y1, Fn&& test) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += test(at(x, y));
    return n;
  }
};

Image load(const std::string& path) {
  Image image;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
  if (data) {
    image.rgb.assign(data, data + static_cast<size_t>(image.width) * image.height * 3);
    stbi_image_free(data);
  }
  return image;
}

TEST(Screenshot, SampleSceneShowsShapesTitleAndButton) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  std::string png = (std::filesystem::temp_directory_path() / "ledgeblade_sample_screenshot.png").string();
  std::filesystem::remove(png);
  auto r = lb::testing::RunLedgeblade("--scene sample --frames 10 --size 1280x720 --screenshot " + png, true);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  Image image = load(png);
  ASSERT_EQ(image.width, 1280);
  ASSERT_EQ(image.height, 720);

  auto white = [](Vec3 c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
  auto gold = [](Vec3 c) { return c.r > 0.85f && c.g > 0.6f && c.g < 0.85f && c.b < 0.35f; };
  auto dark = [](Vec3 c) { return c.r + c.g + c.b < 0.6f; };
  auto blue = [](Vec3 c) { return c.b > c.r + 0.15f && c.b > 0.4f; };

  // Not blank: the sky, the ground and the crate give many distinct colours.
  int distinct = image.count(0, 0, 1280, 720, [&](Vec3 c) { return c != image.at(0, 0); });
  EXPECT_GT(distinct, 1280 * 720 / 2);
  // The title is centred 40 px below the top; the 64 px text is white with a dark outline.
  EXPECT_GT(image.count(440, 40, 840, 130, white), 2000);
  EXPECT_EQ(image.count(0, 40, 300, 130, white), 0);
  // The gold button sits 160 px above the bottom, centred, 240×80, with its dark label inside.
  EXPECT_GT(image.count(525, 525, 755, 595, gold), 8000);
  EXPECT_GT(image.count(590, 540, 690, 580, dark), 200);
  EXPECT_EQ(image.count(0, 525, 400, 595, gold), 0);
  // The capsule figure stands right of centre.
  EXPECT_GT(image.count(690, 300, 780, 500, blue), 3000);
}

}  // namespace
}  // namespace lb
