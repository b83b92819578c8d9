/*
 * Collects rectangles, circles and text into a reusable list of commands, and measures text with
 * the same line layout that places it. The drawing methods take a slot through `next`, which
 * resets it. Slots past `_count` hold stale contents until they are taken again. Without the
 * shared font, sizes fall back to fixed proportions of the font size.
 */
#include "platform/render/overlay.hpp"

#include "platform/core/log.hpp"
#include "platform/render/font.hpp"

#include <algorithm>

namespace lb {

Overlay::Overlay() {
  constexpr size_t kCommands = 64, kTextRoom = 32;
  _commands.resize(kCommands);
  for (OverlayCommand& c : _commands) c.text.reserve(kTextRoom);
}

OverlayCommand& Overlay::next(OverlayCommand::Kind kind, Rect rect, Color color) {
  // Growing may move the slots, so the returned reference holds only until the next command is
  // added.
  if (_count == _commands.size()) _commands.emplace_back();
  OverlayCommand& c = _commands[_count++];
  std::string text = std::move(c.text);  // a reused slot keeps its text storage
  text.clear();
  // Resets the fields the caller does not set, such as an old corner radius or outline.
  c = OverlayCommand{kind, rect, color};
  c.text = std::move(text);
  return c;
}

void Overlay::rect(Rect r, Color color, float cornerRadius) {
  next(OverlayCommand::Kind::Rect, r, color).cornerRadius = cornerRadius;
}

void Overlay::circle(Vec2 center, float radius, Color color) {
  next(OverlayCommand::Kind::Circle, {center.x - radius, center.y - radius, radius * 2, radius * 2}, color);
}

void Overlay::text(std::string_view utf8, Rect box, float fontSize, Color color, TextAlign align,
                   TextVAlign valign, bool outline) {
  OverlayCommand& c = next(OverlayCommand::Kind::Text, box, color);
  c.text.assign(utf8);
  c.fontSize = fontSize;
  c.align = align;
  c.valign = valign;
  c.outline = outline;
}

Vec2 Overlay::measureText(std::string_view utf8, float fontSize) const {
  // Starts one line height below zero, so n lines add up to n - 1 line heights plus one
  // `fontSize`. Two lines at size 10: -12 + 24 + 10 = 22.
  Vec2 size{0, -TextLineHeight(fontSize)};
  LayoutTextLines(utf8, Rect{}, fontSize, TextAlign::Left, TextVAlign::Top, [&](std::string_view line, Vec2) {
    size.x = std::max(size.x, detail::textWidth(line, fontSize));
    size.y += TextLineHeight(fontSize);
  });
  size.y += fontSize;
  return size;
}

Rect TextBounds(std::string_view utf8, Rect box, float fontSize, TextAlign align, TextVAlign valign) {
  // Empty text still yields one line, so these infinities are replaced.
  float left = kInfinity, right = -kInfinity, top = -kInfinity, bottom = kInfinity;
  LayoutTextLines(utf8, box, fontSize, align, valign, [&](std::string_view line, Vec2 at) {
    float ascent = detail::textAscent(fontSize);
    left = std::min(left, at.x);
    right = std::max(right, at.x + detail::textWidth(line, fontSize));
    top = std::max(top, at.y + ascent);
    bottom = std::min(bottom, at.y + ascent - fontSize);
  });
  return {left, bottom, right - left, top - bottom};
}

float detail::textAscent(float fontSize) {
  const Font* font = Font::shared();
  return font ? font->ascent(fontSize) : fontSize * 0.8f;
}

float detail::textWidth(std::string_view utf8, float fontSize) {
  if (const Font* font = Font::shared()) return font->measure(utf8, fontSize).x;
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
  // Three characters at size 20 count as 33 pixels wide.
  return chars * fontSize * 0.55f;
}

}  // namespace lb
