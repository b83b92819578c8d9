// The whole game, headless, with every service the executable makes, in its order: start-up (the heaviest scene
// loaded, all assets checked), the frame cost of a full level and of the test yard with the hero running right,
// and how a frame scales with the number of awake enemies around the hero. Frame benchmarks run a fixed number
// of 1/60 s frames after a short warm-up, so every run plays the same frames; they report heap allocations per
// frame and the slowest frame.

#include "app/ground_probe.hpp"
#include "characters/character.hpp"
#include "motor/character_motor.hpp"
#include "platform/animation/animation_assets.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_script.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/render_service.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/check.hpp"
#include "platform/scene/scene_manager.hpp"
#include "support/alloc_counter.hpp"
#include "support/game_world.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace lb {
namespace {

namespace fs = std::filesystem;

constexpr int kHardestLevel = 10;  // the stored "level" preference is 0-based
constexpr int kWarmupFrames = 30;
constexpr int kTimedFrames = 600;  // ten seconds of play

using bench::MakeGame;
using bench::TempDir;

bool Load(benchmark::State& state, World& world, const std::string& scene) {
  std::vector<DataError> errors = world.service<SceneManager>().LoadNow(scene);
  if (errors.empty()) return true;
  state.SkipWithError(("scene " + scene + " was refused: " + errors.front().text()).c_str());
  return false;
}

/// Holds Right from the first frame on.
void RunRight(World& world) {
  InputScript script;
  std::vector<std::string> errors;
  InputScript::Parse("1 key down Right", "bench", script, errors);
  world.service<Input>().playScript(std::move(script));
}

/// What a frame loop does between frames; nothing by default.
using BetweenFrames = std::function<void(World&)>;

/// Times `kTimedFrames` frames of `world` after the warm-up (only `world.step()` is timed). Frames that loaded a
/// scene (the hero died and the level restarted) are counted apart: "allocs/frame" and "worst_ms" cover the
/// steady frames only.
void TimeFrames(benchmark::State& state, World& world, const BetweenFrames& between = {}) {
  world.step(kWarmupFrames);
  size_t allocations = 0;
  size_t allocatingFrames = 0;
  size_t loads = 0;
  double worst = 0;
  GameObject* hero = world.Find("Hero");
  for (auto _ : state) {
    if (between) between(world);
    size_t before = bench::AllocationCount();
    auto started = std::chrono::steady_clock::now();
    world.step();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    size_t made = bench::AllocationCount() - before;
    state.SetIterationTime(seconds);
    if (GameObject* now = world.Find("Hero"); now != hero) {
      hero = now;
      ++loads;
      continue;
    }
    worst = std::max(worst, seconds);
    allocations += made;
    allocatingFrames += made != 0;
  }
  double steady = static_cast<double>(state.iterations() - loads);
  state.counters["allocs/frame"] = steady ? static_cast<double>(allocations) / steady : 0;
  state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
  state.counters["scene_loads"] = static_cast<double>(loads);
  state.counters["worst_ms"] = worst * 1e3;
  state.counters["objects"] = static_cast<double>(world.objectCount());
}

/// A plain player on top of the held Right: jumps at gaps and walls, once more over a gap it falls toward, and
/// strikes enemies in front, so the run crosses the level instead of dying at its first gap.
class ForwardPlayer {
 public:
  explicit ForwardPlayer(World& world) : _ground(SolidGroundProbe(world.service<PhysicsWorld>())) {}

  void operator()(World& world) {
    GameObject* hero = world.Find("Hero");
    if (!hero) return;
    auto* motor = hero->GetComponent<CharacterMotor>();
    Vec3 at = hero->transform().position();
    if (motor->IsGrounded()) {
      _airJumped = false;
      if (!groundBelow(at + Vec3(1.1f, 0.5f, 0), 1.5f) || motor->IsBlocked()) motor->InputJump();
    } else if (!_airJumped && !groundBelow(at + Vec3(0.6f, 0.2f, 0), 4) &&
               hero->GetComponent<Rigidbody>()->velocity().y < 0) {
      motor->InputJump();
      _airJumped = true;
    }
    for (const Character& c : Characters::All())
      if (GameObject* o = c.Object.get(); o && o->CompareTag("Enemy") && o->activeInHierarchy()) {
        Vec3 d = o->transform().position() - at;
        if (d.x > 0 && d.x < 2.2f && std::abs(d.y) < 1.5f) motor->InputAttack();
      }
  }

 private:
  bool groundBelow(Vec3 from, float depth) {
    Vec3 point, normal;
    return _ground(from, depth, point, normal);
  }
  GroundProbe _ground;
  bool _airJumped = false;
};

// --- start-up ---

void BM_StartupScene1(benchmark::State& state) {
  TempDir data("startup");
  for (auto _ : state) {
    std::unique_ptr<World> world = MakeGame(data.path, kHardestLevel);
    if (!Load(state, *world, "Scene_1")) return;
    state.PauseTiming();
    world.reset();  // tearing down is not start-up
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupScene1)->Unit(benchmark::kMillisecond);

void BM_CheckAllAssets(benchmark::State& state) {
  size_t problems = 0;
  for (auto _ : state) {
    std::vector<std::string> lines = CheckAssets();
    for (std::string& line : AnimationAssets::CheckFolder("animation")) lines.push_back(std::move(line));
    problems = lines.size();
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(BM_CheckAllAssets)->Unit(benchmark::kMillisecond);

// --- frame cost ---

void BM_FrameScene1Hardest(benchmark::State& state) {
  TempDir data("level");
  std::unique_ptr<World> world = MakeGame(data.path, kHardestLevel);
  if (!Load(state, *world, "Scene_1")) return;
  RunRight(*world);
  TimeFrames(state, *world, ForwardPlayer(*world));
}
BENCHMARK(BM_FrameScene1Hardest)->Iterations(kTimedFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Right held and nothing else: the hero falls into the level's first gap and the level restarts, again and again.
void BM_FrameScene1HardestRightOnly(benchmark::State& state) {
  TempDir data("level");
  std::unique_ptr<World> world = MakeGame(data.path, kHardestLevel);
  if (!Load(state, *world, "Scene_1")) return;
  RunRight(*world);
  TimeFrames(state, *world);
}
BENCHMARK(BM_FrameScene1HardestRightOnly)->Iterations(kTimedFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FrameTestYard(benchmark::State& state) {
  TempDir data("yard");
  std::unique_ptr<World> world = MakeGame(data.path, 0);
  if (!Load(state, *world, "test_yard")) return;
  RunRight(*world);
  TimeFrames(state, *world);
}
BENCHMARK(BM_FrameTestYard)->Iterations(kTimedFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- scaling ---

/// The arena with its own two enemies replaced by `count` soldiers in rows beside the hero, all within waking
/// distance; the floor is made deep enough for the rows. Written into `dir`; returns the file.
fs::path WriteCrowdedArena(const fs::path& dir, int count) {
  std::string text;
  Assets::readFile(Assets::root() / "scenes/arena.json", text);
  nlohmann::json scene = nlohmann::json::parse(text, nullptr, true, true);
  constexpr int kColumns = 8;
  const int rows = (count + kColumns - 1) / kColumns;
  nlohmann::json objects = nlohmann::json::array();
  for (nlohmann::json& o : scene["objects"]) {
    std::string prefab = o.value("prefab", "");
    if (prefab.rfind("prefabs/enemy_", 0) == 0) continue;
    if (o.value("name", "") == "Ground") {
      o["components"][0]["size"] = {40, 8, rows + 4};
      o["components"][1]["size"] = {40, 8, rows + 4};
    }
    objects.push_back(o);
  }
  for (int i = 0; i < count; ++i) {
    int column = i % kColumns;
    int row = i / kColumns;
    objects.push_back({{"prefab", "prefabs/enemy_soldier.json"},
                       {"id", "soldier" + std::to_string(i)},
                       {"position", {3 + column * 1.5f, 0, row - rows / 2}},
                       {"set", {{"CharacterMotor", {{"Direction", "Left"}}}}}});
  }
  scene["objects"] = objects;
  fs::path file = dir / ("arena_" + std::to_string(count) + ".json");
  std::ofstream(file) << scene.dump(1);
  return file;
}

void BM_FrameEnemies(benchmark::State& state) {
  TempDir data("crowd");
  fs::path scene = WriteCrowdedArena(data.path, static_cast<int>(state.range(0)));
  std::unique_ptr<World> world = MakeGame(data.path, 0);
  if (!Load(state, *world, scene.string())) return;
  TimeFrames(state, *world);
}
BENCHMARK(BM_FrameEnemies)->Arg(10)->Arg(50)->Arg(200)->Iterations(kTimedFrames)->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lb

int main(int argc, char** argv) {
  lb::Assets::setRoot(LB_ASSETS_DIR);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
