#include "presentation/fps_display.hpp"

#include "platform/core/world.hpp"
#include "platform/render/screen.hpp"
#include "platform/ui/gui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lb {

namespace {
constexpr float kSmoothing = 0.1f;
constexpr Color kLabelColor{0.9f, 0.9f, 0.9f, 1};
}  // namespace

LB_REGISTER_COMPONENT(FPSDisplay) { type.single().state("deltaTime", &FPSDisplay::deltaTime); }

size_t FPSDisplay::Format(float frameSeconds, char* out, size_t capacity) {
  // Halves round away from zero, as a readout is read; printf alone would round them to even.
  const double ms = std::floor(double(frameSeconds) * 10000.0 + 0.5) / 10.0;
  // Before any frame has been timed there is no rate to show, rather than an infinite one.
  const double fps = frameSeconds > 0 ? std::floor(1.0 / double(frameSeconds) + 0.5) : 0.0;
  const int written = std::snprintf(out, capacity, "%.1f ms (%.0f fps)", ms, fps);
  return written < 0 ? 0 : std::min(size_t(written), capacity - 1);
}

void FPSDisplay::Update() { deltaTime += (time().deltaTime() - deltaTime) * kSmoothing; }

void FPSDisplay::OnGUI() {
  if (!Shown) return;
  const int w = Screen::width();
  const int h = Screen::height();
  GuiLabelStyle style;
  style.alignment = TextAnchor::UpperRight;
  style.fontSize = static_cast<float>(h * 3 / 100);
  style.color = kLabelColor;
  char text[64];
  const size_t length = Format(deltaTime, text, sizeof text);
  Gui::Label(world(), Rect{0, 0, float(w), float(h * 2 / 100)}, std::string_view(text, length), style);
}

}  // namespace lb
