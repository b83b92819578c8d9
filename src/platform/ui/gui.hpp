#pragma once
// Immediate-mode labels for components that draw from `OnGUI` (frame-time readouts, debug text). Areas follow
// the immediate-mode convention: pixels from the top-left corner of the screen, not scaled by any canvas.

#include "platform/render/overlay.hpp"
#include "platform/ui/text.hpp"

#include <string_view>

namespace lb {

class World;

struct GuiLabelStyle {
  float fontSize = 14;  ///< pixels
  Color color{1, 1, 1, 1};
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool outline = false;
};

namespace Gui {
/// Draws one label this frame into the world's overlay; call it from `OnGUI`. `area` is in pixels from the
/// top-left of the screen.
void Label(World& world, Rect area, std::string_view text, const GuiLabelStyle& style = {});
/// The same into a given overlay.
void Label(Overlay& overlay, Rect area, std::string_view text, const GuiLabelStyle& style = {});
}  // namespace Gui

/// Horizontal and vertical alignment of a text anchor in the overlay's terms.
TextAlign HorizontalAlign(TextAnchor anchor);
TextVAlign VerticalAlign(TextAnchor anchor);

}  // namespace lb
