#pragma once
// A world with a screen of 1280×720, a canvas, scripted input and the hero's control components; private
// component state is read through `stateOf`.

#include "controllers/player_controller.hpp"
#include "controllers/touch_movement.hpp"
#include "motor/motor_fixture.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/render/screen.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lb::test {

inline Vec2 xy(const GameObject& o) {
  Vec3 p = o.transform().position();
  return Vec2(p.x, p.y);
}

struct ControlsScene {
  World world;
  GameObject* canvas = nullptr;

  ControlsScene() {
    world.makeCurrent();
    Screen::setSize(1280, 720);
    canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }

  /// A circular UI element of `size` reference pixels centred at `center` (pixels from the bottom-left).
  GameObject* disc(const std::string& name, Vec2 center, float size, GameObject* parent = nullptr,
                   bool takesPointers = true) {
    GameObject* o = world.CreateObject(name, parent ? parent : canvas);
    auto* rect = o->AddComponent<RectTransform>();
    if (parent) {
      rect->anchorMin = rect->anchorMax = Vec2(0.5f);
      rect->anchoredPosition = center;
    } else {
      rect->anchorMin = rect->anchorMax = Vec2(0);
      rect->anchoredPosition = center;
    }
    rect->sizeDelta = Vec2(size);
    auto* image = o->AddComponent<Image>();
    image->shape = ImageShape::Circle;
    image->raycastTarget = takesPointers;
    rect->layout();
    return o;
  }

  /// The test character with the player controller; its motor is disabled, so its commands stay readable after
  /// a frame.
  CharacterMotor* hero() {
    CharacterMotor* motor = test::BuildCharacter(
        world, "Hero", Vec3(0), [](GameObject& o, CharacterMotor&) { o.AddComponent<PlayerController>(); });
    motor->setEnabled(false);
    return motor;
  }

  void play(const std::string& script) {
    InputScript s;
    std::vector<std::string> errors;
    ASSERT_TRUE(InputScript::Parse(script, "controls-test", s, errors)) << errors.front();
    input().playScript(std::move(s));
  }
  Input& input() { return world.service<Input>(); }
  void frame(int n = 1) { world.step(n); }
};

}  // namespace lb::test
