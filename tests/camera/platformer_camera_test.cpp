// The follow camera: arming the side shift at the side lines, disarming after half a second of standing, the
// vertical window, the pull that leads the view, zoom easing and the hit pause's frozen steps.

#include "camera/platformer_camera.hpp"
#include "characters/hit_pause_manager.hpp"
#include "motor/motor_fixture.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/screen.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {

using test::stateOf;

// Frames of 1/64 s, so that timers add up exactly.
constexpr double kFrame = 1.0 / 64.0;

struct CameraScene {
  World world;
  GameObject* target = nullptr;
  PlatformerCamera* follow = nullptr;
  Camera* camera = nullptr;

  /// The camera 10 units behind a target at the origin, looking straight at it (no look offset).
  explicit CameraScene(const CameraBorders& borders = CameraBorders(0.3f, 0.3f, 0.4f, 0.4f), float shiftSpeed = 0.5f) {
    world.makeCurrent();
    Screen::setSize(1280, 720);
    HitPauseManager::Pause(0, 0);
    target = world.CreateObject("Target");
    GameObject* o = world.BeginObject("Main Camera");
    o->setTag("MainCamera");
    o->transform().setPosition(Vec3(0, 0, -10));
    camera = o->AddComponent<Camera>();
    camera->fieldOfView = 45;
    follow = o->AddComponent<PlatformerCamera>();
    follow->Target = target;
    follow->TargetOffset = Vec3(0);
    follow->Borders = borders;
    follow->ShiftSpeed = shiftSpeed;
    world.FinishConstruction(o);
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) world.stepFrame(kFrame);
  }
  Vec3 viewport() const { return camera->WorldToViewportPoint(target->transform().position()); }
  bool armed() { return stateOf<bool>(*follow, "_isUsingSide"); }
  float goal() { return stateOf<float>(*follow, "_targetSide"); }
  float timeout() { return stateOf<float>(*follow, "_sideTimeout"); }
  Vec2 offset() { return stateOf<Vec2>(*follow, "_offset"); }
};

TEST(PlatformerCamera, ArmsAtOrBeyondTheSideLines) {
  // The target sits exactly at viewport x 0.5: a left line there arms (at or left of it), a right line there
  // does not (strictly beyond it).
  struct Case {
    float left, right;
    bool armed;
    float goal;
  };
  const Case cases[] = {{0.5f, 0.3f, true, 1}, {0.3f, 0.5f, false, 0}, {0.3f, 0.6f, true, -1}, {0.3f, 0.3f, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("left " + std::to_string(c.left) + ", right " + std::to_string(c.right));
    CameraScene s(CameraBorders(c.left, c.right, 0.4f, 0.4f));
    ASSERT_EQ(s.viewport().x, 0.5f);
    s.frame();
    EXPECT_EQ(s.armed(), c.armed);
    EXPECT_EQ(s.goal(), c.goal);
  }
}

TEST(PlatformerCamera, DisarmsAfterTheTargetStandsStillForHalfASecond) {
  CameraScene s(CameraBorders(0.3f, 0.3f, 0.4f, 0.4f), /*shiftSpeed=*/0);  // no lead: the view stays put
  s.target->transform().setPosition(Vec3(-6, 0, 0));  // beyond the left line
  s.frame();
  ASSERT_TRUE(s.armed());
  EXPECT_EQ(s.goal(), 1);
  s.target->transform().setPosition(Vec3(0, 0, 0));  // ran right: the goal flips, the snap moves along
  s.frame();
  EXPECT_TRUE(s.armed());
  EXPECT_EQ(s.goal(), -1);
  EXPECT_EQ(s.timeout(), 0);

  s.target->transform().setPosition(Vec3(0.1f, 0, 0));  // exactly 0.1 still counts as standing
  int steps = 0;
  while (s.armed() && steps < 100) {
    float before = s.timeout();
    s.frame();
    ++steps;
    if (s.armed()) EXPECT_EQ(s.timeout(), before + float(kFrame));
  }
  EXPECT_EQ(steps, 33) << "disarmed in the first step past 0.5 s (32 steps make exactly 0.5)";
  EXPECT_EQ(s.timeout(), 33 * float(kFrame));

  s.frame();
  EXPECT_EQ(s.timeout(), 0) << "unarmed, the timeout rests at 0";
}

TEST(PlatformerCamera, VerticalWindowPutsTheTargetBackOnTheCrossedLine) {
  struct Case {
    float y;
    float line;  // viewport height the target ends on
  };
  const Case cases[] = {{-3, 0.4f}, {3, 0.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("target at height " + std::to_string(c.y));
    CameraScene s;
    s.frame();  // settle
    s.target->transform().setPosition(Vec3(0, c.y, 0));
    s.frame();
    EXPECT_NEAR(s.viewport().y, c.line, 1e-4f);
    Vec3 before = s.follow->transform().position();
    s.frame();
    EXPECT_NEAR(s.follow->transform().position().y, before.y, 1e-4f) << "on the line nothing moves";
  }
}

TEST(PlatformerCamera, TargetOnAWindowLineCausesNoCorrection) {
  CameraScene s(CameraBorders(0.3f, 0.3f, 0.5f, 0.5f));
  ASSERT_EQ(s.viewport().y, 0.5f);
  s.frame(3);
  EXPECT_EQ(s.offset().y, 0);
}

TEST(PlatformerCamera, FullSideShiftLeadsTheViewAheadOfTheTarget) {
  // With the shift at full strength at once, the pull takes the whole distance in one step: a target running
  // left is held at 0.65, one running right at 0.35.
  struct Case {
    float x;
    float heldAt;
  };
  const Case cases[] = {{-6, 0.65f}, {6, 0.35f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("target at x " + std::to_string(c.x));
    CameraScene s(CameraBorders(0.3f, 0.3f, 0.4f, 0.4f), /*shiftSpeed=*/1000);
    s.target->transform().setPosition(Vec3(c.x, 0, 0));
    s.frame();
    EXPECT_NEAR(s.viewport().x, c.heldAt, 1e-4f);
    EXPECT_NEAR(s.viewport().y, 0.5f, 1e-4f);
  }
}

TEST(PlatformerCamera, WithoutTheShiftTheViewHoldsStillInsideTheWindow) {
  CameraScene s;
  s.frame();
  Vec3 start = s.follow->transform().position();
  s.target->transform().setPosition(Vec3(1.5f, 0.5f, 0));  // still inside the window
  s.frame(10);
  EXPECT_EQ(s.follow->transform().position().x, start.x);
  EXPECT_EQ(s.follow->transform().position().y, start.y);
  EXPECT_NEAR(s.follow->transform().position().z, -10, 1e-4f) << "always Zoom × Distance behind the pivot";
}

TEST(PlatformerCamera, ZoomEasesTowardItsGoal) {
  CameraScene s;
  s.follow->ZoomTo(2, 4);
  s.frame();
  EXPECT_NEAR(s.follow->Zoom, 1 + 4 * float(kFrame), 1e-6f);
  s.frame(200);
  EXPECT_NEAR(s.follow->Zoom, 2, 1e-4f);
  EXPECT_NEAR(s.follow->transform().position().z, -20, 1e-3f);

  CameraScene edited;
  edited.follow->Zoom = 3;  // edited in the scene: eases back to 1 at rate 1
  edited.frame();
  EXPECT_NEAR(edited.follow->Zoom, 3 - 2 * float(kFrame), 1e-6f);
}

TEST(PlatformerCamera, AFrozenStepKeepsTheWindowButNotTheEasing) {
  CameraScene s;
  s.follow->ZoomTo(2, 4);
  s.target->transform().setPosition(Vec3(-6, 0, 0));
  s.frame();
  const float side = stateOf<float>(*s.follow, "_side");
  const float zoom = s.follow->Zoom;
  ASSERT_TRUE(s.armed());
  s.world.setTimeScale(0);  // as a hit pause leaves it for the next frame
  HitPauseManager::Pause(1, 0);
  s.target->transform().setPosition(Vec3(-6, -3, 0));
  s.frame();
  EXPECT_EQ(stateOf<float>(*s.follow, "_side"), side);
  EXPECT_EQ(s.follow->Zoom, zoom);
  EXPECT_NEAR(s.viewport().y, 0.4f, 1e-4f) << "the vertical window still acts";
  HitPauseManager::Pause(0, 0);
}

}  // namespace
}  // namespace lb
