// Cost of evaluating animators: 200 characters of 19 humanoid bones playing a two-layer controller (a base layer
// blending two clips, an upper-body override layer), per frame, through the AnimationSystem (state machines,
// sampling, blending and writing the bone transforms) and through ControllerPlayer alone. Counts heap allocations
// made per frame, which must be zero.

#include "platform/animation/animation_system.hpp"
#include "platform/animation/animator.hpp"
#include "platform/animation/humanoid_rig.hpp"
#include "platform/core/world.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

namespace {
// Both benchmarks read this before and after their timed loop and report the difference, so
// allocations made while setting up don't count.
std::atomic<long> g_allocations{0};
}

// Replaces the global allocator for the whole program; the default array form forwards here, so
// arrays are counted too. A zero size is raised to 1 because malloc(0) may return null, which
// would be taken for exhaustion and throw.
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Memory comes from malloc above, so both the plain and the sized form must hand it back with
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace lb {
namespace {

// A looping clip keying every bone with nine rotation keys, and the hips' height.
std::string makeClip(float length, float swing) {
  std::string bones;
  for (int b = 0; b < kHumanBoneCount; ++b) {
    std::string keys;
    for (int k = 0; k <= 8; ++k) {
      // Keys run from 0 to the clip's end inclusive: a length of 1.2 gives 0, 0.15, 0.3 and so on
      // up to 1.2.
      float t = length * k / 8;
      // Keys 0 and 8 lie one full turn apart, so the last pose meets the first and the loop has no
      // jump. Adding b shifts each bone by a radian, so the bones don't move in step.
      float a = swing * std::sin(6.2831853f * k / 8 + b);
      keys += (k ? "," : "") + ("[" + std::to_string(t) + "," + std::to_string(a) + ",0," + std::to_string(a / 3) + "]");
    }
    std::string extra = b == 0 ? R"(, "position": [[0, 0, 1, 0], [)" + std::to_string(length / 2) + R"(, 0, 1.05, 0], [)" +
                                     std::to_string(length) + ", 0, 1, 0]]"
                               : "";
    bones += (b ? "," : "") + ("\"" + std::string(HumanBoneName(static_cast<HumanBone>(b))) + "\": { \"rotation\": [" +
                               keys + "]" + extra + " }");
  }
  return R"({ "length": )" + std::to_string(length) + R"(, "loop": true, "bones": { )" + bones + " } }";
}

const char* kController = R"({
  "parameters": { "Walk": "float", "Attack": "trigger" },
  "layers": [
    { "name": "Base", "entry": "Move", "states": [
        { "name": "Move", "blend": { "parameter": "Walk", "motions": [ { "clip": "walk", "threshold": 0 },
                                                                     { "clip": "run", "threshold": 1 } ] },
          "transitions": [ { "to": "Idle", "when": ["Walk < 0.1"] } ] },
        { "name": "Idle", "clip": "idle", "transitions": [ { "to": "Move", "when": ["Walk > 0.1"] } ] } ] },
    { "name": "Upper", "mask": ["Spine", "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm",
                                "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand", "RightHand"],
      "entry": "Swing", "states": [
        { "name": "Swing", "clip": "swing", "transitions": [ { "to": "Swing", "when": ["Attack"] } ] } ] } ] })";

std::shared_ptr<const ControllerAsset> benchController() {
  // Built on the first call and kept for later ones. The loader below looks names up with at(),
  // which throws on an unknown one, so a clip newly named in kController needs an entry here.
  static std::map<std::string, std::string> clips = {
      {"walk", makeClip(1.2f, 30)}, {"run", makeClip(0.8f, 50)}, {"idle", makeClip(2, 5)}, {"swing", makeClip(0.6f, 70)}};
  std::string error;
  auto asset = ControllerAsset::FromText(
      kController, "bench.json",
      [](const std::string& name, std::string& e) { return Clip::FromText(clips.at(name), name, e); }, error);
  if (!asset) std::abort();
  return asset;
}

void BM_AnimationSystemFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  World world;
  auto asset = benchController();
  for (int i = 0; i < count; ++i) {
    GameObject* character = world.CreateObject("Character" + std::to_string(i));
    BuildHumanoidRig(world, *character);
    Animator* a = character->AddComponent<Animator>();
    a->SetController(asset);
    // Even characters get 0.3 and odd ones 0.7: above the 0.1 that leads to Idle and between the
    // thresholds 0 and 1, so the base layer keeps blending walk and run.
    a->SetFloat("Walk", 0.3f + 0.4f * (i % 2));
  }
  world.step();  // binds the bones and sets the frame delta
  AnimationSystem& system = world.service<AnimationSystem>();
  long before = g_allocations.load();
  for (auto _ : state) system.animate();
  // An average over all iterations: 50 one-off allocations in 1000 frames would show as 0.05, not
  // zero.
  state.counters["allocations/frame"] = static_cast<double>(g_allocations.load() - before) /
                                        static_cast<double>(state.iterations());
  // The two flags turn the count into seconds per animator per frame: 200 animators in 400 us give
  // 2 us.
  state.counters["per animator"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimationSystemFrame)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_ControllerPlayerOnly(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto asset = benchController();
  std::vector<ControllerPlayer> players;
  for (int i = 0; i < count; ++i) {
    players.emplace_back(asset);
    players.back().setFloat(asset->parameterIndex("Walk"), 0.3f + 0.4f * (i % 2));
  }
  // One output pose serves every player and frame, so the loop builds none of its own.
  Pose bind = Pose::Identity(), out;
  long before = g_allocations.load();
  for (auto _ : state) {
    for (ControllerPlayer& p : players) {
      // Time moves on before each evaluation, so successive iterations sample different points of
      // the clips.
      p.advance(1.0f / 60, 1);
      p.evaluate(bind, out);
    }
    benchmark::DoNotOptimize(out);
  }
  state.counters["allocations/frame"] = static_cast<double>(g_allocations.load() - before) /
                                        static_cast<double>(state.iterations());
}
BENCHMARK(BM_ControllerPlayerOnly)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lb

BENCHMARK_MAIN();
