// The on-screen stick: starting in its strip, the dead zone, the floating centre, one finger at a time, the press
// on its own element and the mouse on the desktop.

#include "controls_fixture.hpp"

namespace lb::test {
namespace {

// With the defaults on a 720-pixel-high screen: dead zone c = 36 px, centre distance r = 72 px.
constexpr float kCancel = 36;
constexpr float kReach = 72;
const Vec2 kHome{190, 190};

struct StickScene : ControlsScene {
  TouchMovement* stick = nullptr;
  PlayerController* controller = nullptr;
  GameObject* knob = nullptr;
  GameObject* selection = nullptr;
  GameObject* center = nullptr;

  explicit StickScene(Vec2 home = kHome, bool mobile = true) {
    input().setMobilePlatform(mobile);
    GameObject* pad = disc("Stick", home, 240);
    knob = disc("Knob", Vec2(0), 110, pad);
    selection = disc("Selection", Vec2(0), 70, pad, false);
    center = disc("Center", Vec2(0), 40, pad, false);
    selection->SetActive(false);
    center->SetActive(false);
    disc("JumpButton", Vec2(520, 100), 120);  // inside the left strip
    controller = world.CreateObject("Hero")->AddComponent<PlayerController>();
    stick = pad->AddComponent<TouchMovement>();
    stick->Controller = controller;
    stick->Control = knob;
    stick->Selection = selection;
    stick->Center = center;
  }
  bool pressed() { return stateOf<bool>(*stick, "_isPressed"); }
  bool active() { return stateOf<bool>(*stick, "_isActive"); }
  Vec2 floatingCenter() { return stateOf<Vec2>(*stick, "_center"); }
};

void ExpectNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST(Stick, DeadZoneAndFloatingCentreFollowTheFinger) {
  StickScene s;
  s.play("0 touch down 0 400 300\n"
         "1 touch move 0 500 300\n"     // first movement: quantised as it is, centre dragged to r behind
         "2 touch move 0 446 300\n"     // half a dead zone right of the centre
         "3 touch move 0 448 210\n");   // far below, a little right: only the vertical axis drags the centre
  s.frame();
  EXPECT_TRUE(s.pressed());
  EXPECT_FALSE(s.active());
  EXPECT_FALSE(s.controller->HasMovement);

  s.frame();
  EXPECT_EQ(s.stick->Delta(), Vec2(1, 0));
  ExpectNear(s.floatingCenter(), Vec2(500 - kReach, 300));
  EXPECT_TRUE(s.controller->HasMovement);
  EXPECT_EQ(s.controller->Movement, Vec2(1, 0));
  ExpectNear(xy(*s.knob), Vec2(500, 300));
  ExpectNear(xy(*s.center), Vec2(428, 300));
  EXPECT_TRUE(s.selection->activeSelf());
  EXPECT_TRUE(s.center->activeSelf());

  s.frame();
  EXPECT_EQ(s.stick->Delta(), Vec2(0, 0));
  EXPECT_FALSE(s.controller->HasMovement);
  EXPECT_EQ(s.controller->Movement, Vec2(1, 0)) << "the last direction stays";
  ExpectNear(s.floatingCenter(), Vec2(428, 300));  // a dead-zone offset does not drag the centre

  s.frame();
  EXPECT_EQ(s.stick->Delta(), Vec2(0, -1));
  EXPECT_EQ(s.controller->Movement, Vec2(0, -1));
  ExpectNear(s.floatingCenter(), Vec2(448, 210 + kReach));
}

// Markers that a level keeps hidden from the start have never been laid out: the first frame that shows them
// must already show them at the finger and the centre, not at their home.
TEST(Stick, MarkersHiddenFromTheStartAppearWhereTheyBelongOnTheirFirstFrame) {
  StickScene s;
  auto hiddenMarker = [&](const char* name) {
    GameObject* o = s.world.BeginObject(name, &s.stick->gameObject());
    auto* rect = o->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = Vec2(0.5f);
    rect->sizeDelta = Vec2(40);
    o->SetActive(false);
    s.world.FinishConstruction(o);
    return o;
  };
  s.stick->Selection = hiddenMarker("Selection");
  s.stick->Center = hiddenMarker("CenterMark");
  s.play("0 touch down 0 400 300\n"
         "1 touch move 0 500 300\n");
  s.frame(2);
  ASSERT_TRUE(s.stick->Selection->activeSelf());
  ExpectNear(xy(*s.stick->Selection), Vec2(500, 300));
  ExpectNear(xy(*s.stick->Center), Vec2(500 - kReach, 300));
}

TEST(Stick, PressOnItsElementThenAFarFingerHoldsTheCentreAtReach) {
  StickScene s;
  const float far = 3 * kReach;
  const float keep = kReach - kCancel - 6;  // back toward home by less than r − c
  s.play("0 touch down 0 190 190\n"                                      // on the stick's own element
         "1 touch move 0 " + std::to_string(190 + far) + " 190\n" +
         "3 touch move 0 " + std::to_string(190 + far - keep) + " 190\n" +
         "4 touch move 0 " + std::to_string(190 + far - kReach) + " 190\n");
  s.frame();
  EXPECT_TRUE(s.pressed()) << "the press handler holds the stick";
  EXPECT_FALSE(s.active());
  s.frame(2);
  EXPECT_EQ(s.stick->Delta(), Vec2(1, 0));
  ExpectNear(s.floatingCenter(), Vec2(190 + far - kReach, 190));
  s.frame();
  EXPECT_EQ(s.stick->Delta(), Vec2(1, 0)) << "the centre keeps its place while the finger comes back";
  ExpectNear(s.floatingCenter(), Vec2(190 + far - kReach, 190));
  s.frame();
  EXPECT_EQ(s.stick->Delta(), Vec2(0, 0)) << "at the centre";
}

TEST(Stick, AFingerThatNeverMovesHoldsWithoutDirection) {
  StickScene s;
  s.play("0 touch down 0 400 300\n5 touch move 0 401 300\n");
  s.frame(8);
  EXPECT_TRUE(s.pressed());
  EXPECT_FALSE(s.active());
  EXPECT_EQ(s.stick->Delta(), Vec2(0, 0));
  EXPECT_FALSE(s.controller->HasMovement);
  ExpectNear(xy(*s.knob), kHome);
  EXPECT_FALSE(s.selection->activeSelf());
  EXPECT_FALSE(s.center->activeSelf());
}

TEST(Stick, ASecondFingerIsIgnoredAndDoesNotTakeOver) {
  StickScene s;
  s.play("0 touch down 0 400 300\n"
         "1 touch move 0 500 300\n"
         "2 touch down 1 300 420\n"    // in the strip while the first finger holds the stick
         "3 touch move 1 200 420\n"
         "4 touch up 0\n"
         "6 touch move 1 100 420\n"
         "8 touch move 1 40 420\n");
  s.frame(4);
  EXPECT_EQ(s.stick->Delta(), Vec2(1, 0)) << "still the first finger's direction";
  EXPECT_EQ(stateOf<int>(*s.stick, "_touchId"), 0);
  s.frame(6);
  EXPECT_FALSE(s.pressed());
  EXPECT_EQ(s.stick->Delta(), Vec2(0, 0));
  EXPECT_EQ(stateOf<int>(*s.stick, "_touchId"), kNoPointer);
  ExpectNear(xy(*s.knob), kHome);
  ExpectNear(s.floatingCenter(), kHome);
}

TEST(Stick, StartsOnlyInTheStripOfItsSideAndNotOverOtherElements) {
  struct Case {
    float homeX;
    Vec2 touch;
    bool holds;
  };
  const Case cases[] = {
      {190, {640, 400}, true},   {190, {641, 400}, false}, {190, {20, 400}, true},
      {1090, {640, 400}, true},  {1090, {639, 400}, false}, {1090, {1260, 400}, true},
      {190, {520, 100}, false},  // on the jump button, inside the strip
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("home x " + std::to_string(c.homeX) + ", touch " + std::to_string(c.touch.x) + ", " +
                 std::to_string(c.touch.y));
    StickScene s(Vec2(c.homeX, 190));
    s.play("0 touch down 0 " + std::to_string(c.touch.x) + " " + std::to_string(c.touch.y) + "\n");
    s.frame();
    EXPECT_EQ(s.pressed(), c.holds);
  }
}

TEST(Stick, TheMouseDragsItOnTheDesktop) {
  StickScene s(kHome, /*mobile=*/false);
  s.play("0 mouse move 400 300\n"
         "1 mouse down 400 300\n"
         "2 mouse move 400 400\n"
         "3 mouse up\n"
         "4 touch down 0 400 300\n"   // touches are not read on the desktop
         "5 touch move 0 500 300\n");
  s.frame(2);
  EXPECT_TRUE(s.pressed());
  s.frame();
  EXPECT_EQ(s.stick->Delta(), Vec2(0, 1));
  EXPECT_EQ(stateOf<int>(*s.stick, "_touchId"), kMousePointer);
  s.frame();
  EXPECT_FALSE(s.pressed());
  s.frame(2);
  EXPECT_FALSE(s.pressed());
  EXPECT_FALSE(s.controller->HasMovement);
}

}  // namespace
}  // namespace lb::test
