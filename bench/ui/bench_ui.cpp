// Cost of the screen UI per frame with a busy menu (60 buttons, each a rounded image with a caption: 121
// elements): the input phase with the mouse held over a button (layout, field mirroring, no presses), a hit test,
// and drawing into the overlay. Counts heap allocations per frame, which must be zero once warm.

#include "../support/alloc_counter.hpp"

#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/render/overlay.hpp"
#include "platform/render/screen.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"

#include <benchmark/benchmark.h>

namespace lb {
namespace {

struct Menu {
  World world;
  UiSystem* ui = nullptr;
  Menu() {
    Screen::setSize(1920, 1080);
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 60; ++i) {
      GameObject* b = world.CreateObject("Button" + std::to_string(i), canvas);
      auto* rect = b->AddComponent<RectTransform>();
      rect->anchorMin = rect->anchorMax = Vec2(0, 1);
      rect->sizeDelta = Vec2(180, 96);
      rect->anchoredPosition = Vec2(110 + (i % 6) * 200, -60 - (i / 6) * 66);
      b->AddComponent<Image>()->cornerRadius = 14;
      b->AddComponent<Button>();
      GameObject* caption = world.CreateObject("Caption", b);
      auto* crect = caption->AddComponent<RectTransform>();
      crect->anchorMin = Vec2(0);
      crect->anchorMax = Vec2(1);
      crect->sizeDelta = Vec2(0);
      caption->AddComponent<Text>()->text = "Level " + std::to_string(i + 1);
    }
    ui = &world.service<UiSystem>();
    InputScript script;
    std::vector<std::string> errors;
    InputScript::Parse("0 mouse move 300 1000\n", "bench", script, errors);
    world.service<Input>().playScript(std::move(script));
    world.step(2);
  }
  ~Menu() { Screen::setSize(1280, 720); }
};

void BM_UiInputPhase(benchmark::State& state) {
  Menu menu;
  Input& input = menu.world.service<Input>();
  size_t before = bench::AllocationCount();
  for (auto _ : state) {
    input.input();
    menu.ui->input();
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / state.iterations());
}
BENCHMARK(BM_UiInputPhase);

void BM_UiRaycast(benchmark::State& state) {
  Menu menu;
  for (auto _ : state) benchmark::DoNotOptimize(menu.ui->Raycast(Vec2(300, 1000)));
}
BENCHMARK(BM_UiRaycast);

void BM_UiDraw(benchmark::State& state) {
  Menu menu;
  Overlay overlay;
  menu.ui->Draw(overlay);
  size_t before = bench::AllocationCount();
  for (auto _ : state) {
    overlay.clear();
    menu.ui->Draw(overlay);
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / state.iterations());
  state.counters["commands"] = static_cast<double>(overlay.commands().size());
}
BENCHMARK(BM_UiDraw);

}  // namespace
}  // namespace lb

BENCHMARK_MAIN();
