#pragma once
// The 2D overlay: screen-space shapes and text drawn over the 3D view, collected during the frame and drawn by
// the renderer after the scene (or kept for inspection in headless runs). The screen UI and the HUD draw
// through it. Pixels, origin at the bottom-left of the window.

#include "platform/math/math.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  ///< bottom-left corner and size, pixels
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct OverlayCommand {
  enum class Kind { Rect, Circle, Text } kind;
  Rect rect;              ///< Rect: the shape; Circle: bounds; Text: the box the text is aligned in
  Color color{1};
  float cornerRadius = 0; ///< Rect only, pixels
  std::string text;       ///< Text only, UTF-8
  float fontSize = 0;     ///< Text only, pixels
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Middle;
  bool outline = false;   ///< Text only: a dark outline for legibility over the scene
};

class Overlay {
 public:
  /// With room for a frame of HUD and menu commands, texts included, so that their texts changing slots from frame
  /// to frame (a label shown or hidden before them) allocates nothing.
  Overlay();
  void rect(Rect r, Color color, float cornerRadius = 0);
  void circle(Vec2 center, float radius, Color color);
  /// Text aligned inside `box`.
  void text(std::string_view utf8, Rect box, float fontSize, Color color, TextAlign align = TextAlign::Left,
            TextVAlign valign = TextVAlign::Middle, bool outline = false);
  /// Width and height in pixels of one line of text at this size (works headless). Text with '\n' is several
  /// lines: the widest line's width, and the block's height (`TextLineHeight` apart).
  Vec2 measureText(std::string_view utf8, float fontSize) const;

  /// This frame's commands in drawing order. Transient: cleared when the next frame begins.
  std::span<const OverlayCommand> commands() const { return {_commands.data(), _count}; }
  /// Forgets the commands but keeps their storage (text included), so a steady frame allocates nothing.
  void clear() { _count = 0; }

 private:
  OverlayCommand& next(OverlayCommand::Kind kind, Rect rect, Color color);

  std::vector<OverlayCommand> _commands;
  size_t _count = 0;
};

/// Distance between the baselines of two lines of text, pixels.
inline float TextLineHeight(float fontSize) { return fontSize * 1.2f; }

/// Where `Overlay::text` puts its lines: calls `line(text, baselineLeft)` for each line (pixels, y up). The
/// block of lines (`measureText`) is aligned inside `box`; a line's own height, ascent to descent, is `fontSize`.
template <class Fn>
void LayoutTextLines(std::string_view utf8, Rect box, float fontSize, TextAlign align, TextVAlign valign, Fn&& line);

/// The box the lines of `Overlay::text` cover (ascent to descent), pixels. Works headless.
Rect TextBounds(std::string_view utf8, Rect box, float fontSize, TextAlign align = TextAlign::Left,
                TextVAlign valign = TextVAlign::Middle);

namespace detail {
float textAscent(float fontSize);
float textWidth(std::string_view oneLine, float fontSize);
}  // namespace detail

template <class Fn>
void LayoutTextLines(std::string_view utf8, Rect box, float fontSize, TextAlign align, TextVAlign valign, Fn&& line) {
  size_t lines = 1;
  for (char c : utf8) lines += c == '\n';
  const float blockHeight = fontSize + float(lines - 1) * TextLineHeight(fontSize);
  float top = valign == TextVAlign::Top      ? box.y + box.height
              : valign == TextVAlign::Bottom ? box.y + blockHeight
                                             : box.y + (box.height + blockHeight) * 0.5f;
  float baseline = top - detail::textAscent(fontSize);
  for (size_t start = 0;;) {
    size_t end = utf8.find('\n', start);
    std::string_view text = utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    float width = align == TextAlign::Left ? 0 : detail::textWidth(text, fontSize);
    float x = align == TextAlign::Left     ? box.x
              : align == TextAlign::Center ? box.x + (box.width - width) * 0.5f
                                           : box.x + box.width - width;
    line(text, Vec2(x, baseline));
    if (end == std::string_view::npos) break;
    start = end + 1;
    baseline -= TextLineHeight(fontSize);
  }
}

}  // namespace lb
