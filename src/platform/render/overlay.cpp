#include "platform/render/overlay.hpp"

#include "platform/core/log.hpp"
#include "platform/render/font.hpp"

namespace lb {

void Overlay::rect(Rect r, Color color, float cornerRadius) {
  OverlayCommand& c = _commands.emplace_back(OverlayCommand{OverlayCommand::Kind::Rect});
  c.rect = r;
  c.color = color;
  c.cornerRadius = cornerRadius;
}

void Overlay::circle(Vec2 center, float radius, Color color) {
  OverlayCommand& c = _commands.emplace_back(OverlayCommand{OverlayCommand::Kind::Circle});
  c.rect = {center.x - radius, center.y - radius, radius * 2, radius * 2};
  c.color = color;
}

void Overlay::text(std::string_view utf8, Rect box, float fontSize, Color color, TextAlign align,
                   TextVAlign valign, bool outline) {
  OverlayCommand& c = _commands.emplace_back(OverlayCommand{OverlayCommand::Kind::Text});
  c.rect = box;
  c.color = color;
  c.text.assign(utf8);
  c.fontSize = fontSize;
  c.align = align;
  c.valign = valign;
  c.outline = outline;
}

Vec2 Overlay::measureText(std::string_view utf8, float fontSize) const {
  if (const Font* font = Font::shared()) return font->measure(utf8, fontSize);
  // Without the font, layouts still get a plausible size; the window refuses to open in that case anyway.
  static bool warned = false;
  if (!warned) {
    std::string error;
    Font::shared(&error);
    Log::Warning("text is measured approximately: " + error);
    warned = true;
  }
  size_t chars = 0;
  for (size_t i = 0; i < utf8.size();) NextCodepoint(utf8, i), ++chars;
  return {chars * fontSize * 0.55f, fontSize};
}

}  // namespace lb
