#include "app/runner.hpp"

#include "app/frame_stats.hpp"
#include "app/world_setup.hpp"
#include "flow/settings_applier.hpp"
#include "platform/animation/animation_assets.hpp"
#include "platform/core/allocation_count.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_loop.hpp"
#include "platform/core/world.hpp"
#include "platform/devtools/devtools.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_recorder.hpp"
#include "platform/input/input_script.hpp"
#include "platform/render/render_service.hpp"
#include "platform/render/screen.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/check.hpp"
#include "platform/scene/dump.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/services/player_settings.hpp"
#include "platform/services/preferences.hpp"
#include "scripting/checkpoint.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace lb {

static constexpr const char* kLevelScene = "Scene_1";

int RunCheck(const Options& options) {
  size_t files = 0;
  std::vector<std::string> lines;
  size_t failures = 0;
  for (const DataError& e : CheckAssetErrors(options.checkPaths, &files)) {
    lines.push_back(e.text());
    failures += e.warning ? 0 : 1;
  }
  if (options.checkPaths.empty())
    for (std::string& line : AnimationAssets::CheckFolder("animation", &files)) {
      lines.push_back(std::move(line));
      ++failures;
    }
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  if (files == 0) {
    std::printf("check: found no scenes, prefabs or animation under %s; nothing was checked\n",
                options.checkPaths.empty() ? Assets::root().string().c_str() : "the paths given");
    return 1;
  }
  if (failures == 0) std::printf("check: all valid (%zu files)\n", files);
  return failures == 0 ? 0 : 1;
}

static std::string startScene(const Options& options) {
  if (!options.scene.empty()) return options.scene;
  if (options.level) return kLevelScene;
  return Assets::exists(std::string("scenes/") + kDefaultScene + ".json") ? kDefaultScene : kFallbackScene;
}

// A player at the window (not a scripted, timed or screenshot run): the window opens as it was last left.
static bool playerSession(const Options& options) {
  return !options.headless && !options.frames && options.screenshotPath.empty() && options.inputPath.empty();
}

static void rememberWindow(World& world, const Window& window) {
  Preferences& prefs = world.service<Preferences>();
  if (!window.fullscreen()) {
    prefs.SetInt(kWindowWidthKey, window.width());
    prefs.SetInt(kWindowHeightKey, window.height());
  }
  world.service<PlayerSettings>().set(Setting::Fullscreen, window.fullscreen() ? 1 : 0);
}

namespace {

// One run of the game, from the opened window to the last frame. It lives on the heap so that a browser's frame
// loop can own it after `main` has returned.
class GameRun {
 public:
  explicit GameRun(const Options& options) : _options(options) {}
  /// Opens the window (unless headless), loads the start scene; false with an exit code when it cannot start.
  bool start(int& code);
  /// One frame; false once the window closed, the frame budget is spent or the game asked to quit.
  bool step();
  /// Screenshot, statistics, dump, recording and the headless summary; the exit code.
  int finish();
#ifdef __EMSCRIPTEN__
  /// What the browser tests read: frame, scene, the stored level, the hero's position, the drawable size in pixels
  /// and the mean real time a frame took, as JSON.
  std::string probe();
  /// One line of the scripted-input format without its frame ("ui press PlayButton"), played in the next frame;
  /// false when the line is not understood.
  bool command(std::string_view line);
#endif

 private:
  Options _options;
  World _world;
  std::unique_ptr<DevTools> _devtools;  // windowed runs only; destroyed before the world
  InputRecorder* _recorder = nullptr;
  long _budget = -1;
  long _frames = 0;
  std::chrono::steady_clock::time_point _wallStart;
  double _stepSeconds = 0;  ///< real time spent inside frames, for the probe
  FrameStats _stats;        ///< --stats
  bool _measure = false;
};

bool GameRun::start(int& code) {
  const Options& options = _options;
  World& world = _world;
  code = 1;
  for (const std::string& problem : SetUpWorld(world, options)) std::fprintf(stderr, "%s\n", problem.c_str());
  SceneManager& scenes = world.service<SceneManager>();
  Input& input = world.service<Input>();
  _recorder = options.recordPath.empty() ? nullptr : &world.service<InputRecorder>();
  RenderService& render = world.service<RenderService>();
  render.setHeadless(options.headless);

  if (!options.headless) {
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    if (playerSession(options)) {
      PlayerSettings& settings = world.service<PlayerSettings>();
      Preferences& prefs = world.service<Preferences>();
      if (!options.sizeGiven) {
        window.width = std::clamp(prefs.GetInt(kWindowWidthKey, window.width), 320, 16384);
        window.height = std::clamp(prefs.GetInt(kWindowHeightKey, window.height), 240, 16384);
      }
      window.fullscreen = window.fullscreen || settings.on(Setting::Fullscreen);
    }
    std::string error;
    if (!render.openWindow(window, &error)) {
      std::fprintf(stderr, "ledgeblade: %s\n", error.c_str());
      return false;
    }
    // Scripted and recorded runs keep the fixed 1/60 s frame: a script replays exactly only with the frame times
    // it was made with.
    std::unique_ptr<Clock> clock = std::make_unique<FixedClock>();
    if (!_recorder && options.inputPath.empty()) clock = std::make_unique<SteadyClock>();
    // The developer inspector (F1) holds the frame loop through the clock; at speed 1, unpaused, it changes nothing.
    _devtools = std::make_unique<DevTools>(world, render);
    if (!_devtools->ready()) std::fprintf(stderr, "ledgeblade: no inspector: %s\n", _devtools->error().c_str());
    world.setClock(_devtools->time().wrap(std::move(clock)));
    _devtools->setOpen(options.inspector);
    input.enableGamepads();
  }

  if (!options.inputPath.empty()) {
    std::vector<std::string> errors;
    if (!input.playScriptFile(options.inputPath, errors)) {
      for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
      std::fprintf(stderr, "ledgeblade: the input script was refused\n");
      return false;
    }
  }

  if (options.level) world.service<Preferences>().SetInt("level", options.level - 1);
  // Scripted and screenshot runs keep the window they were asked for; a player's session follows the settings.
  world.service<SettingsApplier>().setManagesWindow(playerSession(options));

  std::string scene = startScene(options);
  std::vector<DataError> errors = scenes.LoadNow(scene);
  if (!errors.empty()) {
    for (const DataError& e : errors) std::fprintf(stderr, "%s\n", e.text().c_str());
    std::fprintf(stderr, "ledgeblade: scene \"%s\" was refused (%zu error%s); nothing was started\n", scene.c_str(),
                 errors.size(), errors.size() == 1 ? "" : "s");
    return false;
  }

  _budget = options.frames ? *options.frames : (options.headless ? kDefaultHeadlessFrames : -1);
  _wallStart = std::chrono::steady_clock::now();
  _measure = !options.statsPath.empty();
  if (_measure && _budget > 0) _stats.reserve(size_t(_budget));
  code = 0;
  return true;
}

bool GameRun::step() {
  if (_budget >= 0 && _frames >= _budget) return false;
  RenderService& render = _world.service<RenderService>();
  Input& input = _world.service<Input>();
  if (Window* w = render.window()) {
    w->pollEvents([&](const SDL_Event& e) {
      if (!_devtools || !_devtools->handleEvent(e)) input.handleEvent(e);
    });
    if (w->closeRequested()) return false;
  }
  const auto begun = std::chrono::steady_clock::now();
  const size_t allocationsBefore = AllocationCount();
  if (!_devtools || _devtools->wantsStep()) _world.step();
  else render.render();  // paused in the inspector: the world stands still, the window stays live
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  _stepSeconds += seconds;
  if (_measure) {
    FrameStats::Frame f;
    f.allocations = AllocationCount() - allocationsBefore;
    f.cpuMs = 1000.0 * seconds;
    if (render.window()) f.drawCalls = render.stats().drawCalls, f.triangles = render.stats().triangles;
    f.residentKb = FrameStats::readResidentKb();
    _stats.record(f);
  }
  // F5: the scene again from disk, at the same level (the stored progress) and the last checkpoint passed; a
  // scene that no longer loads is refused with its errors and the old one plays on.
  static const KeyCode reloadKey = Input::KeyFromName("F5");
  if (render.window() && input.GetKeyDown(reloadKey)) {
    _world.service<CheckpointMemory>().KeepForReload();
    _world.service<SceneManager>().Reload();
  }
  ++_frames;
  return !_world.quitRequested();
}

int GameRun::finish() {
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallStart).count();
  if (Window* window = _world.service<RenderService>().window(); window && playerSession(_options))
    rememberWindow(_world, *window);
  int code = 0;
  if (!_options.screenshotPath.empty()) {
    std::string error;
    if (!_world.service<RenderService>().SaveScreenshot(_options.screenshotPath, &error)) {
      std::fprintf(stderr, "ledgeblade: no screenshot: %s\n", error.c_str());
      code = 1;
    }
  }
  if (_measure) {
    std::string error;
    if (!_stats.write(_options.statsPath, &error)) {
      std::fprintf(stderr, "ledgeblade: %s\n", error.c_str());
      code = 1;
    }
  }
  if (!_options.dumpPath.empty() && !WriteDump(_world, _options.dumpPath)) code = 1;
  if (_recorder) {
    std::string error;
    if (!_recorder->save(_options.recordPath, &error)) {
      std::fprintf(stderr, "ledgeblade: %s\n", error.c_str());
      code = 1;
    }
  }
  if (_options.headless)
    std::printf("headless: %ld frames, %.2f s simulated, %.2f s wall, %zu objects\n", _frames,
                _world.time().gameTime, wall, _world.objectCount());
  return code;
}

#ifdef __EMSCRIPTEN__
std::string GameRun::probe() {
  char hero[96] = "null";
  if (GameObject* h = _world.FindWithTag("Player")) {
    Vec3 at = h->transform().position();
    std::snprintf(hero, sizeof hero, "[%.3f, %.3f, %.3f]", at.x, at.y, at.z);
  }
  char text[320];
  std::snprintf(text, sizeof text,
                R"({"frame": %llu, "scene": "%s", "level": %d, "hero": %s, "screen": [%d, %d], "frameMs": %.2f})",
                static_cast<unsigned long long>(_world.time().frameCount), _world.sceneName().c_str(),
                _world.service<Preferences>().GetInt("level"), hero, Screen::width(), Screen::height(),
                _frames ? 1000.0 * _stepSeconds / static_cast<double>(_frames) : 0.0);
  return text;
}

bool GameRun::command(std::string_view line) {
  InputScript script;
  std::vector<std::string> errors;
  // Frame 0 has passed: the event arrives in the next input phase.
  if (!InputScript::Parse("0 " + std::string(line), "page", script, errors)) return false;
  _world.service<Input>().playScript(std::move(script));
  return true;
}

// The page's tests read and drive the running game through these (see scripts/web/browser_test.py).
std::weak_ptr<GameRun> gProbed;
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE const char* lb_probe() {
  static std::string text;
  std::shared_ptr<GameRun> run = gProbed.lock();
  text = run ? run->probe() : "null";
  return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int lb_command(const char* line) {
  std::shared_ptr<GameRun> run = gProbed.lock();
  return run && run->command(line) ? 1 : 0;
}
#endif

int RunGame(const Options& options) {
  auto run = std::make_shared<GameRun>(options);
  int code = 0;
  if (!run->start(code)) return code;
#ifdef __EMSCRIPTEN__
  gProbed = run;
#endif
  return RunMainLoop([run] { return run->step(); }, [run] { return run->finish(); });
}

}  // namespace lb
