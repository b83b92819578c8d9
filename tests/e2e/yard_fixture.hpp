#pragma once
// The test yard loaded headless as the executable loads it: the scene manager, input (optionally a script), the
// UI, and frames of 1/60 s; private component state is read through `stateOf`.

#include "motor/character_motor.hpp"
#include "motor/motor_fixture.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/ui/ui_system.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lb::test {

struct Yard {
  World world;
  GameObject* hero = nullptr;
  CharacterMotor* motor = nullptr;

  /// Loads the yard; with `script` (a file under tests/e2e) the hero is driven by it from the first frame.
  explicit Yard(const std::string& script = "") {
    world.makeCurrent();
    Assets::setRoot(LB_ASSETS_DIR);
    SceneManager& scenes = world.service<SceneManager>();
    Input& input = world.service<Input>();
    world.service<UiSystem>();
    if (!script.empty()) {
      std::vector<std::string> errors;
      EXPECT_TRUE(input.playScriptFile(std::string(LB_E2E_DIR) + "/" + script, errors))
          << (errors.empty() ? "" : errors.front());
    }
    std::vector<DataError> errors = scenes.LoadNow("test_yard");
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().text());
    hero = world.Find("Hero");
    if (hero) motor = hero->GetComponent<CharacterMotor>();
  }
  Vec3 position() const { return hero->transform().position(); }
};

}  // namespace lb::test
