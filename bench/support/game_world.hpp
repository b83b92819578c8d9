#pragma once
// A headless game world made as the executable makes it (its services in its order), for the benchmarks that
// play scenes, and a scratch folder for the player's data.

#include "app/world_setup.hpp"
#include "flow/ads_manager.hpp"
#include "flow/game_manager.hpp"
#include "flow/main_menu_script.hpp"
#include "platform/core/world.hpp"
#include "platform/render/render_service.hpp"
#include "platform/services/preferences.hpp"
#include "platform/services/service_settings.hpp"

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
  world->service<ServiceSettings>().dataDir = dataDir;
  Options headless;
  headless.headless = true;
  for (const std::string& problem : SetUpWorld(*world, headless)) std::fprintf(stderr, "%s\n", problem.c_str());
  world->service<RenderService>().setHeadless(true);
  world->service<Preferences>().SetInt("level", level);
  return world;
}

}  // namespace lb::bench
