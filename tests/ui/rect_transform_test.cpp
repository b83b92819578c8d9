// Placement of elements under anchors, pivots and screen sizes, and code moving elements by their transform.

#include "ui_fixture.hpp"

namespace lb {
namespace {

// One element is reused for every row: its fields and the screen size change, and the rectangle is
// read back without a step, so placement must follow the current values.
TEST_F(UiTest, PlacementUnderAnchorsAndScreenSizes) {
  struct Case {
    const char* what;
    int width, height;
    Placement p;
    Rect expected;
  };
  // Offsets and sizes scale by height / 720, whatever the width, while anchors are fractions of
  // the real screen. On 2560×720 the scale is 1: the right edge is 2560 - 10 = 2550 and x is 2350.
  // With margins at 1080, the width is 1920 - 40 * 1.5 = 1860, which the centred pivot splits into
  // 30 px a side.
  const Case cases[] = {
      {"centred", 1280, 720, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}}, {590, 335, 100, 50}},
      {"centred, scaled 1.5", 1920, 1080, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}},
       {885, 502.5f, 150, 75}},
      {"top-left corner", 1280, 720, {{0, 1}, {0, 1}, {0, 1}, {96, 96}, {20, -20}}, {20, 604, 96, 96}},
      {"top-right on a wide screen", 2560, 720, {{1, 1}, {1, 1}, {1, 1}, {200, 40}, {-10, -10}},
       {2350, 670, 200, 40}},
      {"stretched with margins", 1920, 1080, {{0, 0}, {1, 1}, {.5f, .5f}, {-40, -40}, {0, 0}},
       {30, 30, 1860, 1020}},
      {"bottom strip on 4:3", 800, 600, {{0, 0}, {1, 0}, {.5f, 0}, {0, 100}, {0, 20}},
       {0, 20 * 600 / 720.f, 800, 100 * 600 / 720.f}},
      {"pivot off-centre", 1280, 720, {{.5f, .5f}, {.5f, .5f}, {1, 0}, {100, 100}, {0, 0}}, {540, 360, 100, 100}},
  };
  RectTransform* rect = element("E", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen::setSize(c.width, c.height);
    rect->anchorMin = c.p.anchorMin;
    rect->anchorMax = c.p.anchorMax;
    rect->pivot = c.p.pivot;
    rect->sizeDelta = c.p.sizeDelta;
    rect->anchoredPosition = c.p.anchoredPosition;
    Rect r = rect->screenRect();
    ExpectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    // The pivot is the object's world position, in screen pixels.
    Vec2 pivotPixel(r.x + r.width * c.p.pivot.x, r.y + r.height * c.p.pivot.y);
    EXPECT_NEAR(glm::length(rect->screenPoint() - pivotPixel), 0, 1e-3f);
    EXPECT_NEAR(glm::length(Vec2(rect->transform().position()) - pivotPixel), 0, 1e-3f);
  }
}

TEST_F(UiTest, ChildrenPlaceInTheirParentsRectangle) {
  RectTransform* panel = element("Panel", nullptr, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {400, 300}, {0, 0}});
  RectTransform* child =
      element("Child", &panel->gameObject(), {{0, 0}, {0, 0}, {0, 0}, {50, 50}, {10, 10}});
  RectTransform* fill =
      element("Fill", &panel->gameObject(), {{0, 0}, {0.25f, 1}, {0, .5f}, {0, 0}, {0, 0}});
  // Panel covers 440..840 × 210..510, so Child's offset of 10 gives (450, 220) and Fill's anchors
  // take a quarter of the 400 px width.
  ExpectRect(child->screenRect(), 450, 220, 50, 50);
  ExpectRect(fill->screenRect(), 440, 210, 100, 300);
  Screen::setSize(1920, 1080);
  ExpectRect(child->screenRect(), 675, 330, 75, 75);
  fill->anchorMax = Vec2(1.5f, 1);  // a fill may run past its parent
  // Panel is 600 px wide at this scale, and 1.5 times that is 900, not clipped to the parent.
  ExpectRect(fill->screenRect(), 660, 315, 900, 450);
}

TEST_F(UiTest, ElementWithoutCanvasPlacesInScreenPixels) {
  GameObject* o = world.CreateObject("Loose");
  auto* rect = o->AddComponent<RectTransform>();
  rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(1, 0);
  // Without a canvas the anchors refer to the whole screen; the component's default size of 100
  // leaves the left edge at 1280 - 100 = 1180.
  ExpectRect(rect->screenRect(), 1180, 0, 100, 100);
}

TEST_F(UiTest, MovingTheTransformMovesTheElement) {
  RectTransform* rect = element("Knob", nullptr);
  RectTransform* child = element("Dot", &rect->gameObject(), {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 10}, {0, 0}});
  // Places the element before it is moved, so this covers moving one already laid out; the next
  // test covers one that is not.
  rect->screenRect();
  rect->transform().setPosition(Vec3(100, 200, 5));
  EXPECT_EQ(rect->screenPoint(), Vec2(100, 200));
  // The move is turned back into an offset from the centre anchor: (100 - 640, 200 - 360).
  EXPECT_NEAR(glm::length(rect->anchoredPosition - Vec2(-540, -160)), 0, 1e-3f);
  EXPECT_EQ(rect->transform().position().z, 5);
  ExpectRect(child->screenRect(), 95, 195, 10, 10);
  // The element keeps its offset from its anchor when the screen changes.
  Screen::setSize(1920, 1080);
  // The offset scales while the anchor moves to the new centre, so the element lands at (150,
  // 300).
  EXPECT_NEAR(glm::length(rect->screenPoint() - Vec2(960 - 540 * 1.5f, 540 - 160 * 1.5f)), 0, 1e-3f);
}

// The clone brings along Bar's offset of (50, 50) and is moved before anything has placed it. The
// layout done for drawing must take up the new position instead of putting the old offset back,
// and Bar itself must not move.
TEST_F(UiTest, ANewElementMovedAtOnceStaysWhereItWasPut) {
  RectTransform* bar = element("Bar", nullptr, {{0, 0}, {0, 0}, {.5f, .5f}, {80, 10}, {50, 50}});
  GameObject* copy = world.Clone(bar->gameObject(), canvas);
  copy->transform().setPosition(Vec3(300, 400, 0));
  Overlay overlay;
  ui().Draw(overlay);
  EXPECT_EQ(copy->GetComponent<RectTransform>()->screenPoint(), Vec2(300, 400));
  EXPECT_EQ(bar->screenPoint(), Vec2(50, 50));
}

}  // namespace
}  // namespace lb
