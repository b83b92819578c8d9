#pragma once
// A world that loads scene files as the game does: silent, with the engine's input and UI, no hit pause left over.

#include "platform/audio/audio_system.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/ui/ui_system.hpp"
#include "characters/hit_pause_manager.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lb::test {

struct SceneWorld : ::testing::Test {
  World world;
  SceneWorld() {
    world.makeCurrent();
    HitPauseManager::Pause(0, 0);
    Assets::setRoot(LB_ASSETS_DIR);
    AudioSystem::Settings quiet;
    quiet.silent = true;
    world.service<AudioSystem>().configure(quiet);
    world.service<Input>();
    world.service<UiSystem>();
  }
  /// Loads a scene by name or path now; the test fails when it is refused.
  void load(const std::string& nameOrPath) {
    std::vector<DataError> errors = world.service<SceneManager>().LoadNow(nameOrPath);
    ASSERT_TRUE(errors.empty()) << errors.front().text();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step();
  }
};

}  // namespace lb::test
