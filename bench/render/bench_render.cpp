// Renderer costs: gathering and batching a level's renderers (headless), a whole frame in a real window (under
// Xvfb with Mesa's software rasteriser when there is no GPU; skipped without a display), and text measuring.

#include "platform/core/world.hpp"
#include "platform/render/blob_shadow.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_service.hpp"
#include "platform/render/screen.hpp"

#include <benchmark/benchmark.h>

namespace lb {
namespace {

/// A level-like scene: `count` boxes of four sizes and eight colours along a 200-unit path, a shadow per 50.
void buildLevel(World& world, int count) {
  GameObject* cam = world.CreateObject("Camera");
  cam->setTag("MainCamera");
  cam->transform().setPosition({0, 3, -12});
  cam->AddComponent<Camera>()->fieldOfView = 42;
  for (int i = 0; i < count; ++i) {
    GameObject* o = world.CreateObject("Block");
    // The integer divisions wrap the path into rows of 200, ten rows high, then into layers 2
    // apart: box 2345 lands at x = 145 - 100 = 45, y = 11 % 10 = 1, z = 1 * 2 = 2.
    o->transform().setPosition({float(i % 200) - 100, float(i / 200 % 10), float(i / 2000) * 2});
    MeshFilter* f = o->AddComponent<MeshFilter>();
    f->shape = MeshShape::Box;
    f->size = Vec3(1 + i % 4 * 0.5f, 1, 1);
    Material m;
    // Red runs from 0.2 to 0.9. Since i % 8 also fixes i % 4, each colour occurs with one size
    // only: 8 combinations, not 32, which matters when reading the batch count.
    m.color = Color(0.2f + 0.1f * (i % 8), 0.5f, 0.4f, 1);
    o->AddComponent<MeshRenderer>()->material = m;
    if (i % 50 == 0) o->AddComponent<BlobShadow>();
  }
}

void BM_BuildDrawList(benchmark::State& state) {
  // No window is opened here to give a size, so it is set by hand.
  Screen::setSize(1280, 720);
  World world;
  buildLevel(world, int(state.range(0)));
  RenderService& rs = world.service<RenderService>();
  for (auto _ : state) benchmark::DoNotOptimize(rs.buildDrawList().instances.data());
  const DrawList& list = rs.buildDrawList();
  state.counters["batches"] = double(list.opaque.size());
  state.counters["visible"] = double(list.instances.size());
  state.counters["culled"] = list.culled;
}
BENCHMARK(BM_BuildDrawList)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

void BM_RenderFrame(benchmark::State& state) {
  World world;
  world.setClock(std::make_unique<FixedClock>());
  RenderService& rs = world.service<RenderService>();
  std::string error;
  WindowOptions options;
  // With vsync on, the time per frame would be tied to the display's refresh instead of the
  // rendering work.
  options.vsync = false;
  // Returns before the timing loop and before the level is built, so a machine without a display
  // reports a skipped benchmark with the reason.
  if (!rs.openWindow(options, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  buildLevel(world, int(state.range(0)));
  // Draws 20 panels with a caption each, from x = 20 to a right edge of 1210. The lambda holds rs
  // by reference, which is sound while world lives, and it is stepped only in this function.
  rs.addOverlayPass(0, [&] {
    for (int i = 0; i < 20; ++i) {
      rs.overlay().rect({20.0f + i * 60, 20, 50, 50}, {0, 0, 0, 0.5f}, 10);
      rs.overlay().text("Score 1234", {20.0f + i * 60, 80, 50, 20}, 18, Color(1), TextAlign::Left,
                        TextVAlign::Middle, true);
    }
  });
  for (auto _ : state) world.step();
  state.counters["drawCalls"] = rs.stats().drawCalls;
  state.counters["triangles"] = rs.stats().triangles;
}
// The iteration count is fixed, so each size renders 60 measured frames however long one takes.
BENCHMARK(BM_RenderFrame)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_MeasureText(benchmark::State& state) {
  // Made once outside the loop, so its construction is not timed.
  Overlay overlay;
  for (auto _ : state) benchmark::DoNotOptimize(overlay.measureText("Level 11 — Well done, Hero!", 32));
}
BENCHMARK(BM_MeasureText);

}  // namespace
}  // namespace lb

BENCHMARK_MAIN();
