#pragma once
// A TrueType font: exact text metrics at any size (headless too) and one baked glyph atlas the renderer
// scales for drawing. Covers Latin-1, Latin Extended-A and the punctuation and symbols menus use; other
// characters are drawn and measured as '?'.

#include "platform/math/math.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

/// Where the game's font lives unless `Font::setDefaultPath` says otherwise.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Font {
 public:
  /// One glyph placed by `layout`: its quad in pixels (y up) and its corners in the atlas (0..1, v down).
  struct Quad {
    Vec2 min, max;
    Vec2 uvMin, uvMax;
  };

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Reads and bakes a .ttf file. On failure returns false and says what and where in `error`.
  bool load(const std::string& path, std::string* error);
  bool loaded() const { return !_glyphs.empty(); }

  /// The shared font from the default path, loaded on first use; nullptr when it cannot be read (`error`, if
  /// given, then says why). Lives until the program ends.
  static Font* shared(std::string* error = nullptr);
  /// Changes the path `shared` loads from; only takes effect before its first call.
  static void setDefaultPath(std::string path);

  /// Width and height in pixels of one line at `size` pixels (height is `size`: ascent to descent).
  Vec2 measure(std::string_view utf8, float size) const;
  /// Distance from the top of a line to its baseline at `size` pixels.
  float ascent(float size) const { return _ascent * size; }
  /// Calls `out(quad)` for every visible glyph of one line whose baseline starts at `origin` (pixels, y up).
  template <class Fn>
  void layout(std::string_view utf8, float size, Vec2 origin, Fn&& out) const;

  /// The atlas: one byte of coverage per pixel, row 0 at the top. Lives as long as the font.
  const std::vector<uint8_t>& atlas() const { return _atlas; }
  int atlasWidth() const { return _atlasWidth; }
  int atlasHeight() const { return _atlasHeight; }

 private:
  struct Glyph {
    uint32_t codepoint = 0;
    float advance = 0;           ///< per pixel of size
    Vec2 offsetMin, offsetMax;   ///< quad corners from the pen, per pixel of size, y up
    Vec2 uvMin, uvMax;
  };
  const Glyph& glyph(uint32_t codepoint) const;

  std::vector<Glyph> _glyphs;  ///< sorted by codepoint
  int _asciiIndex[128] = {};
  int _fallback = 0;
  float _ascent = 0.8f;  ///< per pixel of size
  std::vector<uint8_t> _atlas;
  int _atlasWidth = 0, _atlasHeight = 0;
};

/// The next codepoint of a UTF-8 string starting at `i` (advanced past it); malformed bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view utf8, size_t& i);

template <class Fn>
void Font::layout(std::string_view utf8, float size, Vec2 origin, Fn&& out) const {
  float x = origin.x;
  for (size_t i = 0; i < utf8.size();) {
    const Glyph& g = glyph(NextCodepoint(utf8, i));
    if (g.offsetMax.x > g.offsetMin.x)
      out(Quad{{x + g.offsetMin.x * size, origin.y + g.offsetMin.y * size},
               {x + g.offsetMax.x * size, origin.y + g.offsetMax.y * size},
               g.uvMin,
               g.uvMax});
    x += g.advance * size;
  }
}

}  // namespace lb
