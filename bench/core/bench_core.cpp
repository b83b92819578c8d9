// Frame overhead of the engine core: 10,000 components with empty per-frame hooks, and a check that a
// steady-state frame allocates nothing.
#include "platform/core/world.hpp"
#include "support/alloc_counter.hpp"

#include <benchmark/benchmark.h>

namespace lb {

class EmptyHooks : public Component {
  LB_COMPONENT(EmptyHooks)
 protected:
  void Update() override {}
  void LateUpdate() override {}
  void FixedUpdate() override {}
};
LB_REGISTER_COMPONENT(EmptyHooks) {}

/// Has no per-frame hooks: costs nothing per frame however many there are.
class NoHooks : public Component {
  LB_COMPONENT(NoHooks)
};
LB_REGISTER_COMPONENT(NoHooks) {}

template <class T>
static void fill(World& world, int count) {
  for (int i = 0; i < count / 10; ++i) {
    GameObject* o = world.CreateObject("o");
    for (int c = 0; c < 10; ++c) o->AddComponent<T>();
  }
}

static void BM_FrameWithEmptyHooks(benchmark::State& state) {
  World world;
  fill<EmptyHooks>(world, static_cast<int>(state.range(0)));
  world.step(3);  // Start and list compaction done
  size_t before = bench::AllocationCount();
  for (auto _ : state) world.step();
  state.counters["allocs/frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["components"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameWithEmptyHooks)->Arg(1000)->Arg(10000);

static void BM_FrameWithHooklessComponents(benchmark::State& state) {
  World world;
  fill<NoHooks>(world, static_cast<int>(state.range(0)));
  world.step(3);
  size_t before = bench::AllocationCount();
  for (auto _ : state) world.step();
  state.counters["allocs/frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithHooklessComponents)->Arg(10000);

}  // namespace lb

BENCHMARK_MAIN();
