// Cost of the presentation per frame: 20 shown trails sweeping through a 0.2 s window at 60 frames a second
// (about 12 samples each, the strip rebuilt every frame), and the HUD's steady frame (the frame label drawn,
// a counter and a bar with nothing changed). Counts heap allocations per frame, which must be zero once warm.

#include "../support/alloc_counter.hpp"

#include "characters/character_health.hpp"
#include "characters/character_inventory.hpp"
#include "platform/core/world.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_service.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "presentation/fps_display.hpp"
#include "presentation/health_bar.hpp"
#include "presentation/inventory_count.hpp"
#include "presentation/trail.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

namespace lb {
namespace {

// Every blade follows the same circle, so the 20 trails do equal work and one of them can stand
// for all in the sample counter.
void BM_TrailsFrame(benchmark::State& state) {
  World world;
  world.makeCurrent();
  std::vector<GameObject*> blades;
  for (int i = 0; i < 20; ++i) {
    GameObject* o = world.CreateObject("Blade");
    o->AddComponent<MeshFilter>();
    o->AddComponent<MeshRenderer>();
    o->AddComponent<Trail>()->Show();
    blades.push_back(o);
  }
  float angle = 0;
  // The angle lives outside the lambda, so the measured frames carry on the sweep where the
  // warm-up left it. Each call moves a blade 0.1 radian along a unit circle, about 0.1 units, so
  // no frame finds it standing still.
  auto frame = [&] {
    angle += 0.1f;
    for (GameObject* o : blades) o->transform().setPosition(Vec3(std::sin(angle), std::cos(angle), 0));
    world.stepFrame(1.0 / 60);
  };
  // 120 frames are 2 seconds, ten times the 0.2 s window, so old samples are already dropping out
  // as new ones arrive when the allocation count is first read.
  for (int i = 0; i < 120; ++i) frame();
  size_t before = bench::AllocationCount();
  for (auto _ : state) frame();
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / state.iterations());
  state.counters["samples"] = static_cast<double>(blades.front()->GetComponent<Trail>()->pointCount());
}
BENCHMARK(BM_TrailsFrame);

// Builds a small HUD by hand and wires its parts by pointer: the counter reads the hero's
// inventory, the bar has the hero as its target and gets its fill and name from child objects.
void BM_HudFrame(benchmark::State& state) {
  World world;
  world.makeCurrent();
  world.service<RenderService>();
  GameObject* hero = world.CreateObject("Hero");
  hero->AddComponent<CharacterHealth>();
  auto* inventory = hero->AddComponent<CharacterInventory>();
  inventory->Add({"Coin", 3});
  GameObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* counter = world.CreateObject("Coins", canvas);
  counter->AddComponent<RectTransform>();
  counter->AddComponent<Text>();
  auto* count = counter->AddComponent<InventoryCount>();
  count->Inventory = inventory;
  count->Item = "Coin";
  count->Prefix = "Coins: ";
  GameObject* bar = world.CreateObject("Bar", canvas);
  bar->AddComponent<RectTransform>();
  auto* health = bar->AddComponent<HealthBar>();
  health->Target = hero;
  GameObject* fill = world.CreateObject("Fill", bar);
  health->FillRect = fill->AddComponent<RectTransform>();
  health->Name = world.CreateObject("Name", bar)->AddComponent<Text>();
  world.CreateObject("Stats")->AddComponent<FPSDisplay>();
  // Steps the world before the count is read, so that what the HUD allocates on its first frames
  // is not charged to the steady ones.
  world.step(10);
  size_t before = bench::AllocationCount();
  // Nothing in the loop touches the inventory or the health, so an allocation counted here comes
  // from a frame in which the shown values stayed the same.
  for (auto _ : state) world.stepFrame(1.0 / 60);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / state.iterations());
}
BENCHMARK(BM_HudFrame);

}  // namespace
}  // namespace lb

BENCHMARK_MAIN();
