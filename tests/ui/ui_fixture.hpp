#pragma once
// A world with a 1280×720-reference canvas and helpers that place elements in it.

#include "platform/input/input.hpp"
#include "platform/render/screen.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"

#include <gtest/gtest.h>

namespace lb {

struct Placement {
  Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, sizeDelta{100, 100}, anchoredPosition{0};
};

/// A world with one canvas; tests that need a fresh world per table row make one of these per row.
class UiScene {
 public:
  UiScene() {
    Screen::setSize(1280, 720);
    canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }
  virtual ~UiScene() { Screen::setSize(1280, 720); }

  RectTransform* element(const char* name, GameObject* parent, const Placement& p = {}) {
    GameObject* o = world.CreateObject(name, parent ? parent : canvas);
    auto* rect = o->AddComponent<RectTransform>();
    rect->anchorMin = p.anchorMin;
    rect->anchorMax = p.anchorMax;
    rect->pivot = p.pivot;
    rect->sizeDelta = p.sizeDelta;
    rect->anchoredPosition = p.anchoredPosition;
    return rect;
  }
  /// A centred square image of `size` reference pixels whose centre sits `offset` from the parent's centre.
  Image* image(const char* name, Vec2 offset, float size, GameObject* parent = nullptr) {
    Placement p;
    p.sizeDelta = Vec2(size);
    p.anchoredPosition = offset;
    return element(name, parent, p)->gameObject().AddComponent<Image>();
  }
  void play(const char* script) {
    InputScript s;
    std::vector<std::string> errors;
    EXPECT_TRUE(InputScript::Parse(script, "ui-test", s, errors)) << errors.front();
    input().playScript(std::move(s));
  }
  Input& input() { return world.service<Input>(); }
  UiSystem& ui() { return world.service<UiSystem>(); }

  World world;
  GameObject* canvas = nullptr;
};

class UiTest : public ::testing::Test, public UiScene {};

inline void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

}  // namespace lb
