#pragma once
// The game's scenes loaded headless as the executable loads them, with the player's data in a fresh temporary
// folder: preferences and the analytics log can be preset and read back.

#include "../services/temp_dir.hpp"

#include "app/world_setup.hpp"
#include "flow/ads_manager.hpp"
#include "flow/game_manager.hpp"
#include "flow/main_menu_script.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_script.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/services/ad_service.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/application.hpp"
#include "platform/services/url_opener.hpp"
#include "platform/services/preferences.hpp"
#include "platform/services/service_settings.hpp"
#include "platform/ui/button.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/ui/ui_system.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace lb::test {

/// True once the hero has reached the level's goal (the win sequence has switched his win sensor off).
inline bool LevelCompleted(World& world) {
  GameObject* sensor = world.Find("Hero/WinSensor");
  BoxCollider* box = sensor ? sensor->GetComponent<BoxCollider>() : nullptr;
  return box && !box->enabled();
}

class FlowTest : public ::testing::Test {
 protected:
  FlowTest() {
    // Each world starts as a fresh launch: no ad gateway yet, sound on.
    Ads_Manager::Instance = nullptr;
    GameManager::Instance = nullptr;
    MainMenuScript::Sound = 1;
    world.makeCurrent();
    Assets::setRoot(LB_ASSETS_DIR);
    world.service<ServiceSettings>().dataDir = dataDir;
    // As the headless executable sets it up, so that a route recorded there replays here.
    Options headless;
    headless.headless = true;
    SetUpWorld(world, headless);
  }

  Preferences& prefs() { return world.service<Preferences>(); }

  /// Loads a scene of the game now; the test fails when it is refused.
  void load(const std::string& scene) {
    std::vector<DataError> errors = world.service<SceneManager>().LoadNow(scene);
    ASSERT_TRUE(errors.empty()) << errors.front().text();
  }
  /// Loads the level scene at a stored level (0 for the first level).
  void loadLevel(int index) {
    prefs().SetInt("level", index);
    load("Scene_1");
  }
  /// Plays level `level`'s recorded route (routes/levelNN.input, frames counted from the level's first frame);
  /// `last` gets the frame of its last event (0 when it has none). The test fails when the route cannot be read.
  void playRoute(int level, uint64_t* last = nullptr) {
    char name[32];
    std::snprintf(name, sizeof name, "/routes/level%02d.input", level);
    InputScript route;
    std::vector<std::string> errors;
    ASSERT_TRUE(InputScript::Load(LB_FLOW_DIR + std::string(name), route, errors)) << (errors.empty() ? "" : errors[0]);
    if (last) *last = route.events().empty() ? 0 : route.events().back().frame;
    world.service<Input>().playScript(std::move(route));
  }
  /// Any object by name, active or not.
  GameObject* find(std::string_view name) const { return world.FindIncludingInactive(name); }
  bool shown(std::string_view name) const {
    GameObject* o = find(name);
    return o && o->activeInHierarchy();
  }
  /// A press on a button by path ("CompletePanel/NextButton"), as a player's click.
  void press(std::string_view path) {
    GameObject* o = world.Find(path);
    ASSERT_TRUE(o) << path << " is not shown";
    Button* button = o->GetComponent<Button>();
    ASSERT_TRUE(button) << path << " is no button";
    button->Click();
  }
  /// The analytics log as written so far.
  std::string analytics() const {
    std::string text;
    Assets::readFile(dataDir / "analytics.jsonl", text);
    return text;
  }
  /// Seconds of frames of 1/60 s.
  void run(float seconds) { world.step(static_cast<int>(seconds * 60 + 0.5f)); }

  /// Removed after the world is gone (the world writes the preferences as it goes).
  TempDir data;
  const std::filesystem::path& dataDir = data.path();
  World world;
};

}  // namespace lb::test
