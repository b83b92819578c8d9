// The crowd: N characters patrolling 3 units either side of home on one long floor, 2 units apart, with low
// hurdles every 8 units that make them jump — the load of the Godot peer benchmark, built the same way (see
// bench/README.md). Bare characters (capsule, body, animator without a controller, motor, patrol AI) and each
// shipped enemy prefab, with CharacterSleep switched off (no player is near, so they would all sleep), at
// N = 50, 200 and 800, in the headless game world the executable makes.
//
// Each case warms up for 240 frames, then times 600 frames of 1/60 s (500 fixed steps of 0.02 s). Counters:
// `us/char-step` (frame time per character per fixed step), `allocs/frame`, `realtime_x` (simulated seconds per
// wall second). After the cases a table gives the same per character-step with an empty world's step taken
// off (as the peer script does) and the growth of that cost from N=50 to N=200 and to N=800.
// LB_TRACE_ALLOCS=N prints where the first N allocating timed frames of each case allocated.

#include "platform/core/allocation_trace.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_manager.hpp"
#include "support/alloc_counter.hpp"
#include "support/game_world.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>

namespace lb {
namespace {

namespace fs = std::filesystem;

constexpr int kWarmupFrames = 240;  // 4 s: past one effect lifetime, so the pools hold their working size
constexpr int kTimedFrames = 600;
constexpr double kStepsPerFrame = 50.0 / 60.0;  // 0.02 s fixed steps in 1/60 s frames

const char* const kKinds[] = {"bare", "prefabs/enemy_soldier.json", "prefabs/enemy_brute.json",
                              "prefabs/enemy_quick.json"};

/// The crowd scene: `kind` is "bare" or an enemy prefab; `count` 0 gives the floor alone.
nlohmann::json CrowdScene(const std::string& kind, int count) {
  using nlohmann::json;
  json objects = json::array();
  objects.push_back({{"name", "Floor"},
                     {"position", {count, -0.5, 0}},
                     {"components", {{{"type", "BoxCollider"}, {"size", {4 * count + 40, 1, 10}}}}}});
  for (int i = 0; i < count; i += 4)
    objects.push_back({{"name", "Hurdle" + std::to_string(i)},
                       {"position", {i * 2 + 1, 0.25, 0}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {0.2, 0.5, 4}}}}}});
  const json patrol = {{"PatrolLeft", 3}, {"PatrolRight", 3}, {"AutoNotice", false}};
  for (int i = 0; i < count; ++i) {
    json o = {{"id", "e" + std::to_string(i)},
              {"name", "Enemy" + std::to_string(i)},
              {"layer", 8},
              {"position", {i * 2.0, 0, 0}},
              {"rotation", {0, 90, 0}}};
    if (kind == "bare") {
      json ai = patrol;
      ai["type"] = "AIController";
      o["components"] = {
          {{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 2}, {"center", {0, 1, 0}}},
          {{"type", "Rigidbody"}, {"mass", 1}, {"useGravity", false}, {"freezeRotation", true}},
          {{"type", "Animator"}},
          {{"type", "CharacterMotor"}},
          ai};
    } else {
      o["prefab"] = kind;
      o["set"] = {{"AIController", patrol}, {"CharacterSleep", {{"enabled", false}}}};
    }
    objects.push_back(o);
  }
  return {{"objects", objects}};
}

std::string ShortName(const std::string& kind) {
  if (kind == "bare") return kind;
  std::string name = fs::path(kind).stem().string();
  return name.rfind("enemy_", 0) == 0 ? name.substr(6) : name;
}

struct Result {
  double usPerStep = 0;  ///< whole frame time per fixed step
  double allocsPerFrame = 0;
};
std::map<std::pair<std::string, int>, Result>& Results() {
  static std::map<std::pair<std::string, int>, Result> results;
  return results;
}

void BM_Crowd(benchmark::State& state, const std::string& kind) {
  const int count = static_cast<int>(state.range(0));
  bench::TempDir data("crowd");
  fs::path file = data.path / "crowd.json";
  std::ofstream(file) << CrowdScene(kind, count).dump(1);
  std::unique_ptr<World> world = bench::MakeGame(data.path, 0);
  std::vector<DataError> errors = world->service<SceneManager>().LoadNow(file.string());
  if (!errors.empty()) {
    state.SkipWithError(("the crowd scene was refused: " + errors.front().text()).c_str());
    return;
  }
  world->step(kWarmupFrames);
  size_t allocations = 0;
  double total = 0;
  // LB_TRACE_ALLOCS=N: where the first N allocating timed frames allocated, on stderr (slows those frames).
  const char* traceSetting = std::getenv("LB_TRACE_ALLOCS");
  int traced = traceSetting ? std::atoi(traceSetting) : 0;
  for (auto _ : state) {
    if (traced > 0) AllocationTrace::Start();
    size_t before = bench::AllocationCount();
    auto started = std::chrono::steady_clock::now();
    world->step();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const size_t made = bench::AllocationCount() - before;
    if (traced > 0 && AllocationTrace::Stop() > 0 && made > 0) {
      --traced;
      std::fprintf(stderr, "%s/%d frame %llu: %zu allocations\n", ShortName(kind).c_str(), count,
                   static_cast<unsigned long long>(world->time().frameCount), made);
      for (const std::string& where : AllocationTrace::Where(6)) std::fprintf(stderr, "    %s\n", where.c_str());
    }
    allocations += made;
    total += seconds;
    state.SetIterationTime(seconds);
  }
  const double frames = static_cast<double>(state.iterations());
  const double steps = frames * kStepsPerFrame;
  Result r{total / steps * 1e6, static_cast<double>(allocations) / frames};
  Results()[{ShortName(kind), count}] = r;
  state.counters["us/char-step"] = count ? r.usPerStep / count : 0;
  state.counters["us/step"] = r.usPerStep;
  state.counters["allocs/frame"] = r.allocsPerFrame;
  state.counters["realtime_x"] = frames / 60.0 / total;
}

void PrintTable() {
  auto& results = Results();
  auto empty = results.find({"bare", 0});
  if (empty == results.end()) return;
  const double base = empty->second.usPerStep;
  std::printf("\nper character-step, us (empty world's step, %.2f us, taken off); growth against N=50\n", base);
  std::printf("%-10s %6s %12s %10s %14s\n", "kind", "N", "us/char-step", "growth", "allocs/frame");
  for (const char* k : kKinds) {
    std::string kind = ShortName(k);
    auto first = results.find({kind, 50});
    for (int n : {50, 200, 800}) {
      auto it = results.find({kind, n});
      if (it == results.end()) continue;
      double per = (it->second.usPerStep - base) / n;
      double growth = first != results.end() ? per / ((first->second.usPerStep - base) / 50) : 0;
      std::printf("%-10s %6d %12.2f %10.2f %14.2f\n", kind.c_str(), n, per, growth, it->second.allocsPerFrame);
    }
  }
}

void RegisterCases() {
  benchmark::RegisterBenchmark("BM_Crowd/empty", BM_Crowd, std::string("bare"))
      ->Arg(0)->Iterations(kTimedFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);
  for (const char* kind : kKinds)
    benchmark::RegisterBenchmark(("BM_Crowd/" + ShortName(kind)).c_str(), BM_Crowd, std::string(kind))
        ->Arg(50)->Arg(200)->Arg(800)->Iterations(kTimedFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace lb

int main(int argc, char** argv) {
  lb::Assets::setRoot(LB_ASSETS_DIR);
  lb::RegisterCases();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  lb::PrintTable();
  return 0;
}
