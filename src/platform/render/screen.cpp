#include "platform/render/screen.hpp"

#include <algorithm>

namespace lb {

namespace {
int g_width = 1280;
int g_height = 720;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }

void Screen::setSize(int width, int height) {
  // A minimised window reports zero; keep one pixel so aspect ratios and anchors stay finite.
  g_width = std::max(width, 1);
  g_height = std::max(height, 1);
}

}  // namespace lb
