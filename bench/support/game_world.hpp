#pragma once
// A headless game world made as the executable makes it (its services in its order), for the benchmarks that
// play scenes, and a scratch folder for the player's data.

#include "app/ground_probe.hpp"
#include "app/project_settings.hpp"
#include "flow/ads_manager.hpp"
#include "flow/game_manager.hpp"
#include "flow/main_menu_script.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/render_service.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/services/preferences.hpp"
#include "platform/services/service_settings.hpp"
#include "platform/ui/ui_system.hpp"
#include "presentation/effect_pool.hpp"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace lb::bench {

/// A fresh folder for the player's data (preferences, analytics), removed with the object.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& tag) {
    static int counter = 0;
    path = std::filesystem::temp_directory_path() /
           ("ledgeblade_bench_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

/// A headless game world made as the executable makes it; `level` is stored as the player's level first.
inline std::unique_ptr<World> MakeGame(const std::filesystem::path& dataDir, int level) {
  // Each world starts as a fresh launch, as the executable's one world does.
  Ads_Manager::Instance = nullptr;
  GameManager::Instance = nullptr;
  MainMenuScript::Sound = 1;
  auto world = std::make_unique<World>();
  world->makeCurrent();
  ServiceSettings& services = world->service<ServiceSettings>();
  services.interactive = false;
  services.dataDir = dataDir;
  services.load(Assets::root() / "settings/services.json");
  world->service<SceneManager>();
  world->service<Input>();
  world->service<UiSystem>();
  AudioSystem::Settings audio;
  audio.silent = true;
  audio.assetsRoot = Assets::root();
  world->service<AudioSystem>().configure(audio);
  world->service<RenderService>().setHeadless(true);
  world->service<RenderService>().setGroundProbe(SolidGroundProbe(world->service<PhysicsWorld>()));
  world->service<EffectPool>();
  for (const std::string& problem : ApplyLayerSettings(Assets::root() / "settings/layers.json", world->layers()))
    std::fprintf(stderr, "%s\n", problem.c_str());
  world->service<Preferences>().SetInt("level", level);
  return world;
}

}  // namespace lb::bench
