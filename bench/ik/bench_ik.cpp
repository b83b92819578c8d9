// One chain solve and blend on the humanoid rig, as the motor runs it per hand and for the head: the arm (two
// bones, the hand at the end) and the upper body (spine, chest, head), with heap allocations per update.

#include "motor/ik/ik.hpp"
#include "platform/animation/humanoid_rig.hpp"
#include "platform/core/world.hpp"
#include "support/alloc_counter.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace lb {
namespace {

void solveChain(benchmark::State& state, std::vector<const char*> boneNames, const char* endName, Vec3 goal) {
  World world;
  world.makeCurrent();
  GameObject* character = world.CreateObject("Character");
  BuildHumanoidRig(world, *character);
  auto find = [&](const char* name) { return &character->transform().FindDeep(name)->gameObject(); };
  std::vector<IKBone> bones;
  for (const char* name : boneNames) bones.emplace_back(find(name), 1.0f);
  GameObject* end = find(endName);
  std::vector<Transform*> posed;
  std::vector<Quat> rest;
  for (const IKBone& b : bones) {
    posed.push_back(&b.Transform->transform());
    rest.push_back(b.Transform->transform().localRotation());
  }
  IK ik;
  const int iterations = static_cast<int>(state.range(0));
  size_t allocations = 0;
  for (auto _ : state) {
    // The animation puts the bones back every frame.
    for (size_t i = 0; i < posed.size(); ++i) posed[i]->setLocalRotation(rest[i]);
    const size_t before = bench::AllocationCount();
    ik.Target = end;
    ik.Bones = bones;
    ik.UpdateMove(goal, 0, 1, iterations);
    allocations += bench::AllocationCount() - before;
    benchmark::DoNotOptimize(end->transform().position());
  }
  state.counters["allocs/update"] = benchmark::Counter(double(allocations) / double(state.iterations()));
}

void BM_ArmReach(benchmark::State& state) {
  solveChain(state, {"LeftUpperArm", "LeftLowerArm"}, "LeftHand", Vec3(-0.4f, 2.0f, 0.3f));
}
void BM_UpperBodyLean(benchmark::State& state) {
  solveChain(state, {"Spine", "Chest", "Head"}, "Head", Vec3(0.3f, 1.9f, 0.2f));
}
BENCHMARK(BM_ArmReach)->Arg(2)->Arg(10);
BENCHMARK(BM_UpperBodyLean)->Arg(2);

}  // namespace
}  // namespace lb

BENCHMARK_MAIN();
