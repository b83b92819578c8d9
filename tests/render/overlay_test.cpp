/*
 * Covers the 2D overlay from font file to recorded commands. Text measurement and alignment are
 * checked as plain arithmetic on the shared font, and drawing calls are checked by reading back
 * the command list instead of pixels. The frame test then shows how one world step clears that
 * list and refills it from the numbered passes and the components' GUI hooks. The last tests feed
 * broken font files and malformed UTF-8 to the loader and the decoder.
 */
#include "render_fixture.hpp"

#include "platform/render/font.hpp"

#include <fstream>

namespace lb::test {
namespace {

TEST(OverlayTest, MeasureTextUsesTheFontsMetrics) {
  // A fatal check, because every measurement below depends on the shared font being there.
  ASSERT_NE(Font::shared(), nullptr) << "DejaVu Sans is needed (fonts-dejavu-core)";
  Overlay overlay;
  const Vec2 hello = overlay.measureText("Hello", 20);
  EXPECT_FLOAT_EQ(hello.y, 20);
  EXPECT_GT(hello.x, 40);
  EXPECT_LT(hello.x, 70);
  // Linear in the size, additive in the characters; narrow letters are narrower.
  EXPECT_NEAR(overlay.measureText("Hello", 40).x, hello.x * 2, 1e-3f);
  EXPECT_NEAR(overlay.measureText("HelloHello", 20).x, hello.x * 2, 1e-3f);
  EXPECT_LT(overlay.measureText("iiii", 20).x, overlay.measureText("WWWW", 20).x);
  EXPECT_EQ(overlay.measureText("", 20).x, 0);
  // Non-ASCII letters the atlas holds, and unknown ones measured as '?'.
  EXPECT_GT(overlay.measureText("é", 20).x, 0);
  EXPECT_FLOAT_EQ(overlay.measureText("\u4e2d", 20).x, overlay.measureText("?", 20).x);
  // Lines: the widest line, and one line height more per extra line.
  const Vec2 two = overlay.measureText("Hello\nHi", 20);
  EXPECT_FLOAT_EQ(two.x, hello.x);
  EXPECT_FLOAT_EQ(two.y, 20 + TextLineHeight(20));
}

TEST(OverlayTest, TextIsAlignedInsideItsBox) {
  const Rect box{100, 200, 300, 80};
  const float size = 24;
  const float width = Overlay().measureText("Score", size).x;
  struct Case {
    TextAlign align;
    TextVAlign valign;
    float left, bottom;
  };
  // The y axis points up, so a box at y 200 with height 80 has its top edge at 280. Text of size
  // 24 therefore starts at 256 for Top, 228 for Middle and 200 for Bottom. Horizontally the right
  // edge is 400, from which the measured width is subtracted.
  const Case cases[] = {
      {TextAlign::Left, TextVAlign::Top, 100, 280 - size},
      {TextAlign::Center, TextVAlign::Middle, 100 + (300 - width) / 2, 240 - size / 2},
      {TextAlign::Right, TextVAlign::Bottom, 400 - width, 200},
  };
  for (const Case& c : cases) {
    Rect r = TextBounds("Score", box, size, c.align, c.valign);
    EXPECT_NEAR(r.x, c.left, 1e-3f);
    EXPECT_NEAR(r.y, c.bottom, 1e-3f);
    EXPECT_NEAR(r.width, width, 1e-3f);
    EXPECT_NEAR(r.height, size, 1e-3f);
  }
}

TEST(OverlayTest, CommandsKeepTheirOrderAndFields) {
  Overlay o;
  o.rect({1, 2, 3, 4}, Color(1, 0, 0, 1), 2);
  o.circle({10, 10}, 5, Color(0, 1, 0, 1));
  o.text("Hi", {0, 0, 50, 20}, 16, Color(1), TextAlign::Right, TextVAlign::Top, true);
  ASSERT_EQ(o.commands().size(), 3u);
  EXPECT_EQ(o.commands()[0].kind, OverlayCommand::Kind::Rect);
  EXPECT_EQ(o.commands()[0].cornerRadius, 2);
  EXPECT_EQ(o.commands()[1].kind, OverlayCommand::Kind::Circle);
  // A circle is stored as its bounding rectangle: centre 10 minus radius 5 gives x = 5, and the
  // width is the diameter, 10.
  EXPECT_EQ(o.commands()[1].rect.x, 5);
  EXPECT_EQ(o.commands()[1].rect.width, 10);
  EXPECT_EQ(o.commands()[2].text, "Hi");
  EXPECT_TRUE(o.commands()[2].outline);
  EXPECT_EQ(o.commands()[2].align, TextAlign::Right);
}

// Emits a label from the immediate-mode GUI hook.
class Labeller : public Component {
  LB_COMPONENT(Labeller)
 protected:
  void OnGUI() override { world().service<RenderService>().overlay().text("label", {}, 10, Color(1)); }
};
LB_REGISTER_COMPONENT(Labeller) {}

class OverlayFrameTest : public RenderFixture {};

TEST_F(OverlayFrameTest, RenderClearsThenRunsPassesAroundTheGuiHooks) {
  world.CreateObject("Labeller")->AddComponent<Labeller>();
  std::vector<std::string> order;
  RenderService& rs = render();
  rs.overlay().rect({0, 0, 1, 1}, Color(1));  // before the frame: dropped
  // Registered first but numbered higher, so it must still run second: passes go by their number,
  // not by registration. The GUI hook falls between −5 and 5. Both lambdas capture locals by
  // reference, which works because the steps run inside this test.
  rs.addOverlayPass(5, [&] { order.push_back("late"); rs.overlay().text("hud", {}, 10, Color(1)); });
  int early = rs.addOverlayPass(-5, [&] { order.push_back("early"); rs.overlay().text("canvas", {}, 10, Color(1)); });
  world.step();
  ASSERT_EQ(rs.overlay().commands().size(), 3u);
  EXPECT_EQ(rs.overlay().commands()[0].text, "canvas");
  EXPECT_EQ(rs.overlay().commands()[1].text, "label");
  EXPECT_EQ(rs.overlay().commands()[2].text, "hud");
  EXPECT_EQ(order, (std::vector<std::string>{"early", "late"}));

  // Headless, the commands stay until the next render; a removed pass stops.
  rs.removeOverlayPass(early);
  world.step();
  // Two commands, not five: the step dropped the previous frame's three before `label` and `hud`
  // were recorded again.
  ASSERT_EQ(rs.overlay().commands().size(), 2u);
  EXPECT_EQ(rs.overlay().commands()[0].text, "label");
  EXPECT_EQ(rs.stats().drawCalls, 0);
}

TEST(FontTest, MissingFontIsReportedWithItsPath) {
  Font font;
  std::string error;
  EXPECT_FALSE(font.load("/nonexistent/Font.ttf", &error));
  EXPECT_NE(error.find("/nonexistent/Font.ttf"), std::string::npos) << error;
  EXPECT_FALSE(font.loaded());
  // A file that is not a font.
  EXPECT_FALSE(font.load(LB_SOURCE_DIR "/CMakeLists.txt", &error));
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos) << error;
  // A real font cut short.
  std::ifstream in(kDefaultFontPath, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string cut = testing::TempDir() + "cut.ttf";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // `load` opens the file.
  std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 3));
  EXPECT_FALSE(font.load(cut, &error));
  EXPECT_NE(error.find("cut.ttf"), std::string::npos) << error;
}

TEST(FontTest, Utf8DecodingSurvivesMalformedBytes) {
  struct Case {
    std::string text;
    std::vector<uint32_t> codepoints;
  };
  // For valid input the payload bits are joined: C3 A9 gives 3 × 64 + 0x29 = 0xE9. In the last
  // case E2 announces three bytes but 0x28 is no continuation, so only E2 becomes U+FFFD, 0x28 is
  // decoded by itself, and A1 is left over as a stray byte.
  const Case cases[] = {
      {"A\xc3\xa9", {'A', 0xE9}},
      {"\xe2\x98\x85!", {0x2605, '!'}},
      {"\xc3", {0xFFFD}},              // cut short
      {"\x80x", {0xFFFD, 'x'}},        // stray continuation byte
      {"\xe2\x28\xa1", {0xFFFD, 0x28, 0xFFFD}},  // a broken sequence does not swallow the next letter
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    // `NextCodepoint` advances `i` itself, so the loop has no increment and ends only if each call
    // consumes at least one byte, even a malformed one.
    for (size_t i = 0; i < c.text.size();) got.push_back(NextCodepoint(c.text, i));
    EXPECT_EQ(got, c.codepoints) << c.text;
  }
}

}  // namespace
}  // namespace lb::test
