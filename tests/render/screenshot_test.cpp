// Opens a real window (skipped without a display), renders a small scene with overlay text and a panel, and
// reads the screenshot back.

#include "render_fixture.hpp"

#include "platform/render/blob_shadow.hpp"
#include "platform/render/light.hpp"

#include <SDL2/SDL.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <set>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace lb::test {
namespace {

class ScreenshotTest : public RenderFixture {
 protected:
  struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;  // RGBA, rows top to bottom as stored in the PNG
    /// The pixel at (x, y) counted from the bottom-left, as screen points are.
    Vec3 at(int x, int y) const {
      const unsigned char* p = &pixels[(size_t(height - 1 - y) * width + x) * 4];
      return Vec3(p[0], p[1], p[2]) / 255.0f;
    }
  };

  Image load(const std::string& path) {
    Image image;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (data) image.pixels.assign(data, data + size_t(image.width) * image.height * 4);
    stbi_image_free(data);
    return image;
  }

  MeshRenderer* shape(MeshShape kind, Vec3 position, Color color, Vec3 size = Vec3(1)) {
    Material m;
    m.color = color;
    return addShape(kind, position, m, size);
  }
};

// SDL's D-Bus link and the GL driver keep allocations until the process ends; what they allocate while a test
// holds this is not reported as a leak. Our own code is leak-checked by the headless tests.
struct IgnoreSystemLeaks {
#if defined(__SANITIZE_ADDRESS__)
  IgnoreSystemLeaks() { __lsan_disable(); }
  ~IgnoreSystemLeaks() { __lsan_enable(); }
#endif
};

// The text colour: a saturated yellow nothing in the scene has.
const Color kText{1.0f, 0.85f, 0.05f, 1};
bool isText(Vec3 c) { return c.r > 0.8f && c.g > 0.65f && c.b < 0.3f; }

TEST_F(ScreenshotTest, SceneAndOverlayReachThePng) {
  [[maybe_unused]] IgnoreSystemLeaks systemLeaks;
  std::string error;
  WindowOptions options;
  options.vsync = false;
  options.resizable = false;
  if (!render().openWindow(options, &error)) GTEST_SKIP() << error;
  ASSERT_EQ(Screen::width(), render().window()->width());

  Camera* cam = addCamera({0, 3, -10}, Euler(10, 0, 0));
  cam->fieldOfView = 40;
  world.CreateObject("Sun")->AddComponent<Light>()->transform().setRotation(Euler(50, -30, 0));
  shape(MeshShape::Box, {0, -0.5f, 0}, {0.45f, 0.6f, 0.3f, 1}, {14, 1, 4});
  MeshRenderer* red = shape(MeshShape::Box, {-3, 0.5f, 0}, {0.9f, 0.15f, 0.1f, 1});
  shape(MeshShape::Box, {-1.5f, 0.5f, 0.5f}, {0.9f, 0.15f, 0.1f, 1});  // same mesh: one batch with the first
  MeshRenderer* hero = shape(MeshShape::Capsule, {2.5f, 1, 0}, {0.25f, 0.45f, 0.9f, 1});
  hero->filter()->radius = 0.3f;
  hero->gameObject().AddComponent<BlobShadow>()->offset = {0, -1, 0};

  const Rect panel{40, 560, 420, 120};
  const Rect textBox{60, 580, 380, 80};
  render().addOverlayPass(0, [&] {
    Overlay& o = render().overlay();
    o.rect(panel, {0.05f, 0.05f, 0.1f, 0.75f}, 16);
    o.text("LEDGEBLADE", textBox, 48, kText, TextAlign::Center, TextVAlign::Middle, true);
    o.circle({1180, 100}, 40, {1, 1, 1, 1});
  });

  // A ribbon built at run time and rebuilt every frame, as a trail does: transparent, two-sided, unlit.
  GameObject* ribbon = world.CreateObject("Ribbon");
  ribbon->transform().setPosition({0.5f, 0.3f, -2});
  ribbon->AddComponent<MeshFilter>();
  Material ribbonMaterial = Material::Unlit({0.1f, 0.95f, 0.95f, 0.9f});
  ribbonMaterial.twoSided = true;
  ribbon->AddComponent<MeshRenderer>()->material = ribbonMaterial;
  for (int frame = 0; frame < 3; ++frame) {
    Mesh& m = ribbon->GetComponent<MeshFilter>()->mesh();
    m.Clear();
    std::vector<Vec3> verts;
    std::vector<int> tris;
    for (int k = 0; k <= 4; ++k) {
      verts.push_back({k * 0.25f - 0.5f, 0, 0});
      verts.push_back({k * 0.25f - 0.5f, 0.4f + 0.01f * frame, 0});
    }
    for (int q = 0; q < 4; ++q) tris.insert(tris.end(), {2 * q, 2 * q + 1, 2 * q + 2, 2 * q + 2, 2 * q + 1, 2 * q + 3});
    m.SetVertices(verts);
    m.SetTriangles(tris);
    world.step();
  }
  EXPECT_EQ(render().stats().instances, 5);
  // The sun's shadow map (every box is one scaled unit box, then the capsule), sky, the boxes together, the
  // capsule, blob shadows, ribbon, the FXAA pass when that is what smooths edges, overlay.
  const bool fxaa = render().antiAliasingMethod() == AntiAliasing::Fxaa;
  EXPECT_NE(render().antiAliasingMethod(), AntiAliasing::Off);
  EXPECT_EQ(render().stats().drawCalls, 8 + (fxaa ? 1 : 0));
  const std::string path = testing::TempDir() + "ledgeblade_screenshot.png";
  ASSERT_TRUE(render().SaveScreenshot(path, &error)) << error;
  std::cout << "screenshot: " << path << "\n";
  Image img = load(path);
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);

  // Not blank: many different colours.
  std::set<uint32_t> colours;
  for (size_t i = 0; i < img.pixels.size(); i += 4 * 97)
    colours.insert(uint32_t(img.pixels[i]) << 16 | uint32_t(img.pixels[i + 1]) << 8 | img.pixels[i + 2]);
  EXPECT_GT(colours.size(), 50u);

  // Text-coloured pixels inside the text's bounds, none outside the panel.
  const Rect bounds = TextBounds("LEDGEBLADE", textBox, 48, TextAlign::Center, TextVAlign::Middle);
  int inside = 0, outside = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (isText(img.at(x, y))) (bounds.Contains({x, y}) ? inside : outside)++;
  EXPECT_GT(inside, 800);
  EXPECT_EQ(outside, 0);
  // The panel darkens what lies under it, the circle is white.
  EXPECT_LT(glm::length(img.at(int(panel.x + 8), int(panel.y + 60))), 0.5f);
  EXPECT_GT(glm::length(img.at(1180, 100)), 1.7f);

  // The scene lands where the camera's projection says: red box left of centre, blue capsule right.
  Vec3 redAt = cam->WorldToScreenPoint(red->transform().position());
  Vec3 c = img.at(int(redAt.x), int(redAt.y));
  EXPECT_LT(redAt.x, 640);
  EXPECT_GT(c.r, c.g * 2) << c.r << " " << c.g << " " << c.b;
  Vec3 heroAt = cam->WorldToScreenPoint(hero->transform().position());
  Vec3 h = img.at(int(heroAt.x), int(heroAt.y));
  EXPECT_GT(heroAt.x, 640);
  EXPECT_GT(h.b, h.r * 1.5f) << h.r << " " << h.g << " " << h.b;
  Vec3 ribbonAt = cam->WorldToScreenPoint(ribbon->transform().position() + Vec3(0, 0.2f, 0));
  Vec3 rc = img.at(int(ribbonAt.x), int(ribbonAt.y));
  EXPECT_GT(rc.g, 0.8f);
  EXPECT_GT(rc.b, 0.8f);
  EXPECT_LT(rc.r, 0.4f);
  // The top of the view is sky, darker and bluer than the horizon.
  Vec3 top = img.at(640, 715);
  EXPECT_GT(top.b, top.r);

  // Smoothed edges blend the colours on both sides: turned off, the same frame holds far fewer distinct colours.
  auto distinctColours = [](const Image& image) {
    std::set<uint32_t> all;
    for (size_t i = 0; i < image.pixels.size(); i += 4)
      all.insert(uint32_t(image.pixels[i]) << 16 | uint32_t(image.pixels[i + 1]) << 8 | image.pixels[i + 2]);
    return all.size();
  };
  render().setAntiAliasing(false);
  world.step();
  EXPECT_EQ(render().antiAliasingMethod(), AntiAliasing::Off);
  EXPECT_EQ(render().stats().drawCalls, 8);
  ASSERT_TRUE(render().SaveScreenshot(path, &error)) << error;
  const size_t sharp = distinctColours(load(path));
  EXPECT_GT(distinctColours(img), sharp + sharp / 5) << "smoothed " << distinctColours(img) << ", sharp " << sharp;
}

TEST_F(ScreenshotTest, ResizingAndFullscreenFollowTheWindow) {
  [[maybe_unused]] IgnoreSystemLeaks systemLeaks;
  std::string error;
  WindowOptions options;
  options.width = 640;
  options.height = 360;
  options.vsync = false;
  if (!render().openWindow(options, &error)) GTEST_SKIP() << error;
  Window& window = *render().window();
  EXPECT_EQ(Screen::width(), 640);
  addCamera({0, 0, -5});
  world.step();

  SDL_SetWindowSize(window.sdlWindow(), 800, 500);
  for (int i = 0; i < 20 && Screen::width() != 800; ++i) {
    SDL_Delay(10);
    window.pollEvents();
  }
  EXPECT_EQ(Screen::width(), 800);
  EXPECT_EQ(Screen::height(), 500);
  world.step();
  const std::string path = testing::TempDir() + "ledgeblade_resized.png";
  ASSERT_TRUE(render().SaveScreenshot(path, &error)) << error;
  Image img = load(path);
  EXPECT_EQ(img.width, 800);
  EXPECT_EQ(img.height, 500);

  window.toggleFullscreen();
  EXPECT_TRUE(window.fullscreen());
  window.setFullscreen(false);
  EXPECT_FALSE(window.fullscreen());
  EXPECT_EQ(Screen::width(), window.width());
}

TEST(ScreenshotHeadlessTest, SavingWithoutAWindowSaysWhy) {
  World world;
  std::string error;
  EXPECT_FALSE(world.service<RenderService>().SaveScreenshot("/tmp/never.png", &error));
  EXPECT_NE(error.find("window"), std::string::npos) << error;
  const unsigned char pixel[4] = {1, 2, 3, 4};
  EXPECT_FALSE(WritePng("/nonexistent-folder/shot.png", 1, 1, pixel, &error));
  EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace lb::test
