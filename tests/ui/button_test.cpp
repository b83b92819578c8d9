// Buttons: which pointer sequences click, bindings reaching operations through the registry, and bad bindings.

#include "ui_fixture.hpp"

#include "platform/core/log.hpp"
#include "platform/ui/button.hpp"

namespace lb {

// Counts the calls that arrive through bindings. Play and Quit are counted apart, so a test can
// see that every binding of a button ran.
class MenuProbe : public Component {
  LB_COMPONENT(MenuProbe)
 public:
  void Play() { ++plays; }
  void Quit() { ++quits; }
  int plays = 0, quits = 0;
};
// The names given here are what binding texts such as "MenuProbe.Play" are resolved against.
LB_REGISTER_COMPONENT(MenuProbe) {
  type.method<&MenuProbe::Play>("Play");
  type.method<&MenuProbe::Quit>("Quit");
}

namespace {

// Kept apart from the GoogleTest fixture so that the table test can build a new scene for each
// row, while ButtonTest inherits it for tests that need just one.
class ButtonScene : public UiScene {
 public:
  ButtonScene() {
    menu = world.CreateObject("Menu")->AddComponent<MenuProbe>();
    Image* face = image("PlayButton", {0, 0}, 100);  // 590..690 × 310..410
    button = face->gameObject().AddComponent<Button>();
    // Two bindings on one button: a single click must run both.
    button->onClick = {{&menu->gameObject(), "MenuProbe.Play"}, {&menu->gameObject(), "MenuProbe.Quit"}};
    // A caption over the button neither blocks it nor takes the click.
    auto* caption = element("Caption", &face->gameObject());
    // The caption would take the pointer as a raycast target of its own; as a child of the button
    // it has to let the click through to it.
    caption->gameObject().AddComponent<Text>()->raycastTarget = true;
  }
  MenuProbe* menu = nullptr;
  Button* button = nullptr;
};

class ButtonTest : public ::testing::Test, public ButtonScene {};

TEST(Button, ClicksWhenThePointerGoesDownAndUpOverIt) {
  struct Case {
    const char* what;
    const char* script;
    bool interactable;
    int clicks;
  };
  // The number that starts each script line is its frame. An up event without a position happens
  // where the pointer last was. A click needs both ends over the button, even when both fall in
  // the same frame, and a button that is not interactable ignores scripted presses too.
  const Case cases[] = {
      {"mouse down and up inside", "0 mouse down 640 360\n2 mouse up 650 370\n", true, 1},
      {"down and up within one frame", "0 mouse down 640 360\n0 mouse up\n", true, 1},
      {"released outside", "0 mouse down 640 360\n1 mouse up 900 360\n", true, 0},
      {"pressed outside, released inside", "0 mouse down 900 360\n1 mouse up 640 360\n", true, 0},
      {"a tap of a finger", "0 touch down 0 600 320\n1 touch up 0\n", true, 1},
      {"a finger tap within one frame", "0 touch down 0 600 320\n0 touch up 0\n", true, 1},
      {"a finger slides off", "0 touch down 0 600 320\n1 touch up 0 100 100\n", true, 0},
      {"scripted press", "1 ui press PlayButton\n", true, 1},
      {"scripted press by path", "1 ui press Canvas/PlayButton\n", true, 1},
      {"not interactable", "0 mouse down 640 360\n1 mouse up\n2 ui press PlayButton\n", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonScene s;
    s.button->interactable = c.interactable;
    s.play(c.script);
    LogCapture quiet;
    // Four steps play frames 0 to 3, past the last event in the table at frame 2.
    s.world.step(4);
    EXPECT_EQ(s.menu->plays, c.clicks);
    EXPECT_EQ(s.menu->quits, c.clicks);
    EXPECT_FALSE(s.button->isPressed());
  }
}

TEST_F(ButtonTest, IsPressedWhileHeld) {
  play("0 mouse down 640 360\n3 mouse up\n");
  // Plays frame 0, so the button is down and not yet released.
  world.step();
  EXPECT_TRUE(button->isPressed());
  // Plays frames 1 to 3; the release in frame 3 completes the click.
  world.step(3);
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(menu->plays, 1);
}

TEST_F(ButtonTest, BadBindingsAreReportedAtStartAndSkippedOnClick) {
  GameObject* gone = world.CreateObject("Gone");
  // Only entry 0 is good. The others have, in order, no target, no component name, a target
  // without the component and an unknown operation. The messages count from 0, so onClick[1] is
  // the second entry. The list is replaced before the first step because the check happens at
  // Start.
  button->onClick = {
      {&menu->gameObject(), "MenuProbe.Play"}, {nullptr, "MenuProbe.Play"},  {&menu->gameObject(), "Play"},
      {gone, "MenuProbe.Play"},                {&menu->gameObject(), "MenuProbe.Jump"},
  };
  LogCapture log;
  world.step();  // Start
  EXPECT_EQ(log.errorCount(), 4);
  EXPECT_TRUE(log.contains("button \"Canvas/PlayButton\": onClick[1] has no target object"));
  EXPECT_TRUE(log.contains("onClick[2] names \"Play\", which is not \"Component.Operation\""));
  EXPECT_TRUE(log.contains("onClick[3] calls \"MenuProbe.Play\" but \"Gone\" has no MenuProbe component"));
  EXPECT_TRUE(log.contains("onClick[4] calls \"MenuProbe.Jump\" but MenuProbe has no operation \"Jump\""));
  // The good binding still runs, so the bad ones do not stop the list.
  button->Click();
  EXPECT_EQ(menu->plays, 1);
  // Each of the four bad bindings is reported again on the click: 4 from Start plus 4 now.
  EXPECT_EQ(log.errorCount(), 8);
}

TEST_F(ButtonTest, ClickIsAnOperationOfItsOwn) {
  // Other bindings and delayed calls can press a button by name.
  const MethodInfo* click = button->componentType().findMethod("Click");
  ASSERT_NE(click, nullptr);
  // Called through the registry with an empty argument, as Click takes none.
  click->call(*button, {});
  EXPECT_EQ(menu->plays, 1);
}

}  // namespace
}  // namespace lb
