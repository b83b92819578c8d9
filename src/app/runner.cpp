#include "app/runner.hpp"

#include "app/frame_stats.hpp"
#include "app/world_setup.hpp"
#include "platform/animation/animation_assets.hpp"
#include "platform/core/allocation_count.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/devtools/devtools.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_recorder.hpp"
#include "platform/render/render_service.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/check.hpp"
#include "platform/scene/dump.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/services/preferences.hpp"
#include "scripting/checkpoint.hpp"

#include <chrono>
#include <cstdio>

namespace lb {

static constexpr const char* kLevelScene = "Scene_1";

int RunCheck(const Options& options) {
  std::vector<std::string> lines = CheckAssets(options.checkPaths);
  if (options.checkPaths.empty())
    for (std::string& line : AnimationAssets::CheckFolder("animation")) lines.push_back(std::move(line));
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  if (lines.empty()) std::printf("check: all valid\n");
  return lines.empty() ? 0 : 1;
}

static std::string startScene(const Options& options) {
  if (!options.scene.empty()) return options.scene;
  if (options.level) return kLevelScene;
  return Assets::exists(std::string("scenes/") + kDefaultScene + ".json") ? kDefaultScene : kFallbackScene;
}

int RunGame(const Options& options) {
  World world;
  for (const std::string& problem : SetUpWorld(world, options)) std::fprintf(stderr, "%s\n", problem.c_str());
  SceneManager& scenes = world.service<SceneManager>();
  Input& input = world.service<Input>();
  InputRecorder* recorder = options.recordPath.empty() ? nullptr : &world.service<InputRecorder>();
  RenderService& render = world.service<RenderService>();

  std::unique_ptr<DevTools> devtools;  // windowed runs only; destroyed before the world
  if (!options.headless) {
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    std::string error;
    if (!render.openWindow(window, &error)) {
      std::fprintf(stderr, "ledgeblade: %s\n", error.c_str());
      return 1;
    }
    // Scripted and recorded runs keep the fixed 1/60 s frame: a script replays exactly only with the frame times
    // it was made with.
    std::unique_ptr<Clock> clock = std::make_unique<FixedClock>();
    if (!recorder && options.inputPath.empty()) clock = std::make_unique<SteadyClock>();
    // The developer inspector (F1) holds the frame loop through the clock; at speed 1, unpaused, it changes nothing.
    devtools = std::make_unique<DevTools>(world, render);
    if (!devtools->ready()) std::fprintf(stderr, "ledgeblade: no inspector: %s\n", devtools->error().c_str());
    world.setClock(devtools->time().wrap(std::move(clock)));
    devtools->setOpen(options.inspector);
    input.enableGamepads();
  }

  if (!options.inputPath.empty()) {
    std::vector<std::string> errors;
    if (!input.playScriptFile(options.inputPath, errors)) {
      for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
      std::fprintf(stderr, "ledgeblade: the input script was refused\n");
      return 1;
    }
  }

  if (options.level) world.service<Preferences>().SetInt("level", options.level - 1);
  std::string scene = startScene(options);
  std::vector<DataError> errors = scenes.LoadNow(scene);
  if (!errors.empty()) {
    for (const DataError& e : errors) std::fprintf(stderr, "%s\n", e.text().c_str());
    std::fprintf(stderr, "ledgeblade: scene \"%s\" was refused (%zu error%s); nothing was started\n", scene.c_str(),
                 errors.size(), errors.size() == 1 ? "" : "s");
    return 1;
  }

  long budget = options.frames ? *options.frames : (options.headless ? kDefaultHeadlessFrames : -1);
  auto wallStart = std::chrono::steady_clock::now();
  long frames = 0;
  FrameStats stats;
  const bool measure = !options.statsPath.empty();
  while (budget < 0 || frames < budget) {
    if (Window* w = render.window()) {
      w->pollEvents([&](const SDL_Event& e) {
        if (!devtools || !devtools->handleEvent(e)) input.handleEvent(e);
      });
      if (w->closeRequested()) break;
    }
    const auto frameStart = std::chrono::steady_clock::now();
    const size_t allocationsBefore = AllocationCount();
    if (!devtools || devtools->wantsStep()) world.step();
    else render.render();  // paused in the inspector: the world stands still, the window stays live
    if (measure) {
      FrameStats::Frame f;
      f.allocations = AllocationCount() - allocationsBefore;
      f.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count();
      if (render.window()) f.drawCalls = render.stats().drawCalls, f.triangles = render.stats().triangles;
      stats.record(f);
    }
    // F5: the scene again from disk, at the same level (the stored progress) and the last checkpoint passed; a
    // scene that no longer loads is refused with its errors and the old one plays on.
    static const KeyCode reloadKey = Input::KeyFromName("F5");
    if (render.window() && input.GetKeyDown(reloadKey)) {
      world.service<CheckpointMemory>().KeepForReload();
      scenes.Reload();
    }
    ++frames;
    if (world.quitRequested()) break;
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  int code = 0;
  if (!options.screenshotPath.empty()) {
    std::string error;
    if (!render.SaveScreenshot(options.screenshotPath, &error)) {
      std::fprintf(stderr, "ledgeblade: no screenshot: %s\n", error.c_str());
      code = 1;
    }
  }
  if (measure) {
    std::string error;
    if (!stats.write(options.statsPath, &error)) {
      std::fprintf(stderr, "ledgeblade: %s\n", error.c_str());
      code = 1;
    }
  }
  if (!options.dumpPath.empty() && !WriteDump(world, options.dumpPath)) code = 1;
  if (recorder) {
    std::string error;
    if (!recorder->save(options.recordPath, &error)) {
      std::fprintf(stderr, "ledgeblade: %s\n", error.c_str());
      code = 1;
    }
  }
  if (options.headless)
    std::printf("headless: %ld frames, %.2f s simulated, %.2f s wall, %zu objects\n", frames,
                world.time().gameTime, wall, world.objectCount());
  return code;
}

}  // namespace lb
