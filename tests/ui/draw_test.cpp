// What the UI draws: shapes and texts in tree order, scaled with the screen height, buttons showing their state.

#include "ui_fixture.hpp"

#include "platform/render/render_service.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/gui.hpp"

namespace lb {
namespace {

// The tree is drawn twice, into a local overlay and by a world step through the render service,
// and both must give the same three commands. At 1080 px the 720-high reference scales by 1.5, so
// offsets, sizes, corner radius and font size all grow by half.
TEST_F(UiTest, DrawsTreeOrderScaledWithTheScreenHeight) {
  Screen::setSize(1920, 1080);
  Image* panel = image("Panel", {0, 0}, 200);
  panel->color = Color(0, 0, 0, 0.75f);
  panel->cornerRadius = 10;
  auto* title = element("Title", &panel->gameObject(), {{0, 1}, {1, 1}, {.5f, 1}, {0, 40}, {0, 0}});
  Text* text = title->gameObject().AddComponent<Text>();
  text->text = "Paused";
  text->fontSize = 20;
  text->alignment = TextAnchor::UpperRight;
  image("Dot", {0, 0}, 20, &panel->gameObject())->shape = ImageShape::Circle;
  image("Off", {0, 0}, 20)->gameObject().SetActive(false);
  element("Empty", nullptr)->gameObject().AddComponent<Text>();  // nothing to draw

  Overlay overlay;
  ui().Draw(overlay);
  const auto& cmds = overlay.commands();
  // Panel, Title and Dot; the inactive image adds no command, nor does the Text left without a
  // string.
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].kind, OverlayCommand::Kind::Rect);
  ExpectRect(cmds[0].rect, 810, 390, 300, 300);
  EXPECT_FLOAT_EQ(cmds[0].cornerRadius, 15);
  EXPECT_EQ(cmds[0].color, Color(0, 0, 0, 0.75f));
  EXPECT_EQ(cmds[1].kind, OverlayCommand::Kind::Text);
  EXPECT_EQ(cmds[1].text, "Paused");
  // Title spans Panel's 300 px and hangs from its top edge at y 690; its 40 units become 60 px, so
  // it starts at 630.
  ExpectRect(cmds[1].rect, 810, 630, 300, 60);
  EXPECT_FLOAT_EQ(cmds[1].fontSize, 30);
  EXPECT_EQ(cmds[1].align, TextAlign::Right);
  EXPECT_EQ(cmds[1].valign, TextVAlign::Top);
  EXPECT_TRUE(cmds[1].outline);
  EXPECT_EQ(cmds[2].kind, OverlayCommand::Kind::Circle);
  ExpectRect(cmds[2].rect, 945, 525, 30, 30);

  // A frame's render draws the same through the renderer's overlay pass.
  world.step();
  const auto& frame = world.service<RenderService>().overlay().commands();
  ASSERT_EQ(frame.size(), 3u);
  EXPECT_EQ(frame[1].text, "Paused");
}

TEST_F(UiTest, ButtonsShowPressedAndDisabled) {
  Image* face = image("Go", {0, 0}, 100);
  face->color = Color(1, 0.5f, 0, 1);
  Button* button = face->gameObject().AddComponent<Button>();
  // Each call draws into a new overlay, so a changed state shows without a step. Index 0 is the
  // button's face, the only element here.
  auto colourDrawn = [&] {
    Overlay overlay;
    ui().Draw(overlay);
    return overlay.commands()[0].color;
  };
  EXPECT_EQ(colourDrawn(), Color(1, 0.5f, 0, 1));
  play("0 mouse down 640 360\n");
  world.step();
  // Pressing multiplies red, green and blue by 0.8 and leaves alpha alone.
  EXPECT_EQ(colourDrawn(), Color(0.8f, 0.4f, 0, 1));
  button->interactable = false;
  // The script has not released the mouse, so disabled wins over pressed: the plain colour at half
  // alpha.
  EXPECT_EQ(colourDrawn(), Color(1, 0.5f, 0, 0.5f));
}

}  // namespace
}  // namespace lb

namespace lb {
namespace {

TEST_F(UiTest, ImmediateLabelsMeasureFromTheTopLeft) {
  Screen::setSize(1280, 850);
  Overlay overlay;
  GuiLabelStyle style;
  style.fontSize = 25;
  style.alignment = TextAnchor::UpperRight;
  Gui::Label(overlay, Rect{0, 0, 1280, 17}, "16.7 ms (60 fps)", style);
  ASSERT_EQ(overlay.commands().size(), 1u);
  const OverlayCommand& c = overlay.commands()[0];
  // The label's y counts down from the top and the command's up from the bottom: 850 - 0 - 17 =
  // 833. Sizes stay in pixels, unscaled.
  ExpectRect(c.rect, 0, 833, 1280, 17);
  EXPECT_EQ(c.align, TextAlign::Right);
  EXPECT_EQ(c.valign, TextVAlign::Top);
  EXPECT_FLOAT_EQ(c.fontSize, 25);
}

}  // namespace
}  // namespace lb
