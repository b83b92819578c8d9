// The motors' own share of a frame: 200 characters walking back and forth and jumping on a floor, each on its own
// path line. Stopwatch components hooked in before and after all motors time their fixed steps and late steps
// apart from physics and animation; the whole frame is reported too, with heap allocations per frame.

#include "motor/character_motor.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "support/alloc_counter.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace lb {

namespace {
using Stopwatch = std::chrono::steady_clock;
struct Split {
  Stopwatch::time_point started;
  double fixedSeconds = 0;
  double lateSeconds = 0;
};
Split g_split;
}  // namespace

/// Hooked in before every motor: starts the clocks.
class StopwatchStart : public Component {
  LB_COMPONENT(StopwatchStart)
 protected:
  void FixedUpdate() override { g_split.started = Stopwatch::now(); }
  void LateUpdate() override { g_split.started = Stopwatch::now(); }
};
LB_REGISTER_COMPONENT(StopwatchStart) {}

/// Hooked in after every motor: adds what ran since the start.
class StopwatchStop : public Component {
  LB_COMPONENT(StopwatchStop)
 protected:
  void FixedUpdate() override {
    g_split.fixedSeconds += std::chrono::duration<double>(Stopwatch::now() - g_split.started).count();
  }
  void LateUpdate() override {
    g_split.lateSeconds += std::chrono::duration<double>(Stopwatch::now() - g_split.started).count();
  }
};
LB_REGISTER_COMPONENT(StopwatchStop) {}

namespace {
constexpr int kFrameTicks = 50;  // 0.02 s frames: one fixed step each

void buildScene(World& world, int count, std::vector<CharacterMotor*>& motors) {
  GameObject* floor = world.BeginObject("Floor");
  floor->transform().setPosition(Vec3(0, -0.5f, count * 0.5f));
  floor->AddComponent<BoxCollider>()->size = Vec3(200, 1, count + 10.0f);
  world.FinishConstruction(floor);
  world.CreateObject("Start")->AddComponent<StopwatchStart>();
  for (int i = 0; i < count; ++i) {
    GameObject* o = world.BeginObject("Character");
    o->setLayer(kLayerCharacter);
    o->transform().setPosition(Vec3(0, 0, i * 1.0f));
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->center = Vec3(0, 1, 0);
    capsule->radius = 0.3f;
    capsule->friction = 0;
    auto* body = o->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->freezeRotation = true;
    o->AddComponent<Animator>()->controller.path = "animation/controllers/test_character.json";
    motors.push_back(o->AddComponent<CharacterMotor>());
    world.FinishConstruction(o);
  }
  world.CreateObject("Stop")->AddComponent<StopwatchStop>();
}

/// Walk one way for a second, then the other; jump every 1.5 s, staggered.
void drive(std::vector<CharacterMotor*>& motors, uint64_t frame) {
  for (size_t i = 0; i < motors.size(); ++i) {
    CharacterMotor* m = motors[i];
    const bool right = ((frame + i * 7) / kFrameTicks) % 2 == 0;
    m->Direction = right ? CharacterDirection::Right : CharacterDirection::Left;
    m->InputMovement(right ? 1.0f : -1.0f);
    if ((frame + i * 3) % 75 < 2) m->InputJump();
  }
}
}  // namespace

static void BM_MotorSteps(benchmark::State& state) {
  World world;
  world.makeCurrent();
  std::vector<CharacterMotor*> motors;
  buildScene(world, static_cast<int>(state.range(0)), motors);
  uint64_t frame = 0;
  for (int i = 0; i < 120; ++i) {  // settle, start, and let every lazy buffer be made
    drive(motors, frame++);
    world.stepFrame(1.0 / kFrameTicks);
  }
  g_split = {};
  const size_t before = bench::AllocationCount();
  for (auto _ : state) {
    drive(motors, frame++);
    world.stepFrame(1.0 / kFrameTicks);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - before) / frames;
  state.counters["fixed_us/frame"] = g_split.fixedSeconds * 1e6 / frames;
  state.counters["late_us/frame"] = g_split.lateSeconds * 1e6 / frames;
  state.counters["motor_us/character"] = (g_split.fixedSeconds + g_split.lateSeconds) * 1e6 / frames /
                                         static_cast<double>(motors.size());
  int airborne = 0;
  for (CharacterMotor* m : motors) airborne += m->IsGrounded() ? 0 : 1;
  state.counters["airborne_now"] = airborne;
}
BENCHMARK(BM_MotorSteps)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace lb

BENCHMARK_MAIN();
