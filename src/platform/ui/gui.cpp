/*
 * Converts top-left label areas and text anchors into the overlay's terms.
 */
#include "platform/ui/gui.hpp"

#include "platform/render/render_service.hpp"
#include "platform/render/screen.hpp"

namespace lb {

// Relies on anchors being numbered row by row, three to a row: value 5 has column 2 (right) and
// row 1 (middle).
TextAlign HorizontalAlign(TextAnchor anchor) {
  int column = static_cast<int>(anchor) % 3;
  return column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;
}

TextVAlign VerticalAlign(TextAnchor anchor) {
  int row = static_cast<int>(anchor) / 3;
  return row == 0 ? TextVAlign::Top : row == 1 ? TextVAlign::Middle : TextVAlign::Bottom;
}

void Gui::Label(Overlay& overlay, Rect area, std::string_view text, const GuiLabelStyle& style) {
  // Flips y to measure from the bottom: on a 720-pixel screen, y 10 with height 20 becomes 690.
  Rect box{area.x, static_cast<float>(Screen::height()) - area.y - area.height, area.width, area.height};
  overlay.text(text, box, style.fontSize, style.color, HorizontalAlign(style.alignment),
               VerticalAlign(style.alignment), style.outline);
}

void Gui::Label(World& world, Rect area, std::string_view text, const GuiLabelStyle& style) {
  Label(world.service<RenderService>().overlay(), area, text, style);
}

}  // namespace lb
