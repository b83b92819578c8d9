// Hit tests, pointer-down delivery and "over UI" queries.

#include "ui_fixture.hpp"

#include "platform/core/component.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/pointer.hpp"

namespace lb {

// Keeps a copy of each pointer-down event it receives, in order of arrival, so a test can check
// how many came and what they carried.
class PointerRecorder : public Component, public PointerDownHandler {
  LB_COMPONENT(PointerRecorder)
 public:
  void OnPointerDown(const PointerEvent& event) override { events.push_back(event); }
  std::vector<PointerEvent> events;
};
LB_REGISTER_COMPONENT(PointerRecorder) {}

namespace {

// Turns a miss (null) into "none", so hits and misses compare as strings in one table.
const char* nameOf(GameObject* o) { return o ? o->name().c_str() : "none"; }

class HitTest : public UiTest {
 protected:
  // At 1280×720 one unit is one pixel: Back covers 440..840 × 160..560 and Front 590..690 ×
  // 310..410. Later siblings lie on top, so Front is hit before Back, and Label, last of the
  // three, would cover both if texts took pointers.
  HitTest() {
    image("Back", {0, 0}, 400);
    image("Front", {0, 0}, 100);
    auto* label = element("Label", nullptr, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {300, 300}, {0, 0}});
    label->gameObject().AddComponent<Text>()->text = "over everything, yet takes no pointers";
    image("Ghost", {-300, 0}, 100)->raycastTarget = false;
    image("Hidden", {300, 0}, 100)->gameObject().SetActive(false);
    image("Round", {-440, -160}, 100)->shape = ImageShape::Circle;  // centre (200, 200)
  }
};

TEST_F(HitTest, TopmostElementThatTakesPointers) {
  struct Case {
    Vec2 pixel;
    const char* hit;
  };
  // The far edge still counts: (690, 410) is Front's corner, and one pixel further right hits
  // Back. (340, 360) lies on Ghost and (940, 360) on Hidden, which take no pointers. Round is
  // tested as a circle of radius 50: (245, 200) is 45 from its centre, while (160, 160) is about
  // 57 away though inside its square.
  const Case cases[] = {
      {{640, 360}, "Front"},  {{690, 410}, "Front"}, {{691, 360}, "Back"}, {{790, 500}, "Back"},
      {{841, 360}, "none"},   {{340, 360}, "none"},  {{940, 360}, "none"}, {{200, 200}, "Round"},
      {{245, 200}, "Round"},  {{160, 160}, "none"},  {{10, 10}, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pixel.x) + ", " + std::to_string(c.pixel.y));
    EXPECT_STREQ(nameOf(ui().Raycast(c.pixel)), c.hit);
  }
}

TEST_F(HitTest, HigherSortingOrderIsHitFirstAndScalesWithTheScreen) {
  GameObject* overlay = world.CreateObject("Overlay");
  overlay->AddComponent<Canvas>()->sortingOrder = 5;
  canvas->GetComponent<Canvas>()->sortingOrder = 1;
  image("Popup", {0, 0}, 50, overlay);
  EXPECT_STREQ(nameOf(ui().Raycast({640, 360})), "Popup");
  overlay->GetComponent<Canvas>()->sortingOrder = 0;
  EXPECT_STREQ(nameOf(ui().Raycast({640, 360})), "Front");
  Screen::setSize(1920, 1080);  // Front is 150 px wide now
  // 74 px from the centre is inside Front's scaled half width of 75, but outside the 50 it has at
  // the reference size.
  EXPECT_STREQ(nameOf(ui().Raycast({960 + 74, 540})), "Front");
  overlay->SetActive(false);
  canvas->GetComponent<Canvas>()->setEnabled(false);
  // An inactive canvas object and a disabled Canvas component both take their elements out of the
  // hit test.
  EXPECT_STREQ(nameOf(ui().Raycast({960, 540})), "none");
}

TEST_F(HitTest, PointersOverUi) {
  // Finger 0 lands on bare screen and finger 1 on Back, just right of Front. The mouse starts over
  // Front and leaves in frame 1, so its answer changes with the second step.
  play("0 mouse move 640 360\n0 touch down 0 10 10\n0 touch down 1 700 400\n1 mouse move 5 5\n");
  world.step();
  EXPECT_TRUE(ui().IsMouseOverUI());
  EXPECT_FALSE(ui().IsPointerOverUI(0));
  EXPECT_TRUE(ui().IsPointerOverUI(1));
  EXPECT_FALSE(ui().IsPointerOverUI(7));  // no such finger
  world.step();
  EXPECT_FALSE(ui().IsMouseOverUI());
}

// Stick has no image, so presses land on Knob, which has no handler, and go up to the recorder on
// Stick. The script has one entry per frame, and the steps below stop after frames 0, 3, 4 and 5.
TEST_F(UiTest, PointerDownReachesTheFirstHandlerUpFromTheHit) {
  RectTransform* stick = element("Stick", nullptr, {{0, 0}, {0, 0}, {0, 0}, {300, 300}, {0, 0}});
  auto* onStick = stick->gameObject().AddComponent<PointerRecorder>();
  image("Knob", {0, 0}, 100, &stick->gameObject());  // centre (150, 150)
  Image* jump = image("Jump", {500, 0}, 100);
  auto* onJump = jump->gameObject().AddComponent<PointerRecorder>();
  auto* onJumpOff = jump->gameObject().AddComponent<PointerRecorder>();
  onJumpOff->setEnabled(false);

  play("0 touch down 2 140 150\n"
       "1 touch move 2 150 160\n"    // moving is not a new press
       "2 touch down 3 1140 360\n"   // Jump
       "3 touch down 4 1000 700\n"   // nothing there
       "4 mouse down 150 150\n"
       "5 ui press Stick\n");
  world.step();
  ASSERT_EQ(onStick->events.size(), 1u);
  const PointerEvent& e = onStick->events[0];
  EXPECT_EQ(e.pointerId, 2);
  EXPECT_EQ(e.position, Vec2(140, 150));
  EXPECT_EQ(e.delta, Vec2(0));
  // The event names the element that was hit, not the ancestor that handles it.
  EXPECT_EQ(e.hit.get(), world.Find("Canvas/Stick/Knob"));
  world.step(3);
  EXPECT_EQ(onStick->events.size(), 1u);
  ASSERT_EQ(onJump->events.size(), 1u);
  // Of the two recorders on Jump only the enabled one is called.
  EXPECT_EQ(onJump->events[0].pointerId, 3);
  EXPECT_TRUE(onJumpOff->events.empty());
  world.step();
  ASSERT_EQ(onStick->events.size(), 2u);
  EXPECT_EQ(onStick->events[1].pointerId, kMousePointer);
  world.step();
  ASSERT_EQ(onStick->events.size(), 3u);
  EXPECT_EQ(onStick->events[2].pointerId, kScriptedPointer);
  EXPECT_EQ(onStick->events[2].position, Vec2(150, 150));  // the element's centre
}

TEST_F(UiTest, ScriptedPressOfAMissingElementWarnsWithTheLine) {
  image("Pause", {0, 0}, 96)->gameObject().SetActive(false);
  play("\n0 ui press Pause\n");
  LogCapture log;
  world.step();
  EXPECT_TRUE(log.contains("ui-test:2: \"ui press Pause\""));
}

}  // namespace
}  // namespace lb
