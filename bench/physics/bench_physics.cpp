// Cost of a fixed step with a crowd of capsule characters walking on a floor between walls and trigger
// volumes, each sensing the way the motor does (4 ray casts and one sphere overlap per step), and a check that
// the queries allocate nothing: both C++ allocations and Bullet's own (counted through its allocator hook).
#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "support/alloc_counter.hpp"

#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace lb {
namespace {

// Relaxed order is enough: the counter is only added to and read as a total, and no other data is
// handed between threads through it.
std::atomic<size_t> g_bulletAllocations{0};
void* countingAlloc(size_t size) {
  g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void countingFree(void* p) { std::free(p); }
// Runs during static initialisation, before main, so the pair is in place before a Crowd makes its
// first Bullet object. Both functions have to be set together, since a block must go back to the
// allocator it came from.
const bool kHooked = [] {
  btAlignedAllocSetCustom(countingAlloc, countingFree);
  return true;
}();

size_t allocations() { return bench::AllocationCount() + g_bulletAllocations.load(std::memory_order_relaxed); }

class Crowd {
 public:
  // Builds the grid with the feet at y = 0: the floor is 1 high and centred at -0.5, so its top is
  // at 0, and a capsule 1.8 high centred at 0.9 just touches it.
  explicit Crowd(int count) {
    GameObject* floor = world.CreateObject("Floor");
    floor->AddComponent<BoxCollider>()->size = Vec3(200, 1, 200);
    floor->transform().setPosition(Vec3(0, -0.5f, 0));
    const int columns = 20;
    for (int i = 0; i < count; ++i) {
      // The column index is signed, so columns 0 to 19 give x from -30 to 27; with 200 heroes the
      // rows run from z = 0 to 27.
      float x = 3.0f * static_cast<float>(i % columns - columns / 2);
      float z = 3.0f * static_cast<float>(i / columns);
      GameObject* o = world.BeginObject("Hero");
      o->setLayer(kLayerCharacter);
      o->transform().setPosition(Vec3(x, 0, z));
      auto* capsule = o->AddComponent<CapsuleCollider>();
      capsule->center = Vec3(0, 0.9f, 0);
      capsule->radius = 0.4f;
      capsule->height = 1.8f;
      capsule->friction = 0;
      auto* body = o->AddComponent<Rigidbody>();
      body->freezeRotation = true;
      world.FinishConstruction(o);
      heroes.push_back(o);
      bodies.push_back(body);
    }
    for (int row = 0; row * columns < count; ++row) {  // a wall and a turn volume on every row
      float z = 3.0f * static_cast<float>(row);
      GameObject* wall = world.CreateObject("Wall");
      // x = 3 * 20 / 2 + 1 = 31, beyond the last column's start at 27.
      wall->transform().setPosition(Vec3(3.0f * columns / 2 + 1, 1, z));
      wall->AddComponent<BoxCollider>()->size = Vec3(1, 2, 2);
      GameObject* turn = world.CreateObject("Turn");
      turn->transform().setPosition(Vec3(0, 1, z));
      auto* volume = turn->AddComponent<BoxCollider>();
      volume->size = Vec3(2, 2, 2);
      volume->isTrigger = true;
    }
    physics = &world.service<PhysicsWorld>();
    // Has to come before the first query: BM_FixedStepWithSensing calls sense() before its first
    // stepFrame.
    physics->ApplyChanges();
  }

  /// What the motor's sensing asks per character and step: ground, low and high obstacle, push, dash overlap.
  int sense() {
    // The five queries per hero overwrite the same two buffers, as only the number of hits is
    // used. The benchmarks' counters have the 5 written in, so adding or removing a query here
    // means changing them too.
    int found = 0;
    for (GameObject* o : heroes) {
      Vec3 p = o->transform().position();
      Vec3 forward = o->transform().forward();
      // Starts 0.1 above the feet and ends 0.2 below them, so it crosses the floor's top under a
      // standing hero.
      found += physics->Raycast(p + Vec3(0, 0.1f, 0), -kUp, 0.3f, hits, kHits);
      found += physics->Raycast(p + Vec3(0, 0.27f, 0), forward, 0.7f, hits, kHits);
      found += physics->Raycast(p + Vec3(0, 0.81f, 0), forward, 0.7f, hits, kHits);
      found += physics->Raycast(p + Vec3(0, 0.45f, 0), forward, 0.9f, hits, kHits);
      found += physics->OverlapSphere(p, 0.9f, colliders, kHits);
    }
    return found;
  }

  /// Walks back and forth along x, neighbours toward each other, as motors set velocities in fixed steps.
  void walk(int step) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      // Steps 0 to 149 send even heroes toward +x and odd ones toward -x; at step 150 the quotient
      // becomes 1 and they all turn round.
      float direction = ((step / 150 + static_cast<int>(i)) % 2 == 0) ? 1.0f : -1.0f;
      Vec3 v = bodies[i]->velocity();
      // The vertical speed is carried over, so that walking does not cancel a fall.
      bodies[i]->setVelocity(Vec3(4 * direction, v.y, 0));
    }
  }

  static constexpr int kHits = 32;
  World world;
  PhysicsWorld* physics = nullptr;
  std::vector<GameObject*> heroes;
  std::vector<Rigidbody*> bodies;
  RaycastHit hits[kHits];
  Collider* colliders[kHits];
};

void BM_FixedStepWithSensing(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  int step = 0;
  for (int i = 0; i < 50; ++i) {  // settle, fill caches
    crowd.walk(step++);
    crowd.sense();
    crowd.world.stepFrame(Time::kFixedDeltaTime);
  }
  size_t queryAllocations = 0, stepAllocations = 0;
  int64_t found = 0;
  for (auto _ : state) {
    crowd.walk(step++);
    // Read after walk(), whose time is measured but whose allocations count neither for the
    // queries nor for the step.
    size_t before = allocations();
    found += crowd.sense();
    size_t between = allocations();
    crowd.world.stepFrame(Time::kFixedDeltaTime);
    queryAllocations += between - before;
    stepAllocations += allocations() - between;
  }
  double iterations = static_cast<double>(state.iterations());
  state.counters["bodies"] = static_cast<double>(state.range(0));
  state.counters["queries/step"] = 5.0 * static_cast<double>(state.range(0));
  state.counters["hits/step"] = static_cast<double>(found) / iterations;
  state.counters["allocs/query"] = static_cast<double>(queryAllocations) / (iterations * 5 * state.range(0));
  state.counters["allocs/step"] = static_cast<double>(stepAllocations) / iterations;
}
BENCHMARK(BM_FixedStepWithSensing)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_SensingOnly(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  for (int i = 0; i < 50; ++i) crowd.world.stepFrame(Time::kFixedDeltaTime);
  for (auto _ : state) benchmark::DoNotOptimize(crowd.sense());
  // kIsRate divides the count by the measured time and kInvert turns that round, giving seconds
  // per query: 1000 queries in 1 ms show as 1 microsecond.
  state.counters["queries"] = benchmark::Counter(5.0 * static_cast<double>(state.range(0)) *
                                                     static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SensingOnly)->Arg(200)->Unit(benchmark::kMicrosecond);

// Walks and steps as BM_FixedStepWithSensing does but never calls sense(), so the difference
// between the two times is roughly the cost of sensing.
void BM_StepOnly(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  int step = 0;
  for (int i = 0; i < 50; ++i) crowd.world.stepFrame(Time::kFixedDeltaTime);
  for (auto _ : state) {
    crowd.walk(step++);
    crowd.world.stepFrame(Time::kFixedDeltaTime);
  }
}
BENCHMARK(BM_StepOnly)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lb

BENCHMARK_MAIN();
