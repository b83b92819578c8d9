/*
 * Loads a TrueType file into one coverage atlas plus a table of glyph metrics, and answers lookups
 * and width queries from that table. `load` checks the file's table directory before stb_truetype
 * parses it, packs the ranges, then sorts the glyphs and fills the ASCII shortcut that `glyph`
 * relies on. Metrics are kept per pixel of font size, so measuring and placing text only
 * multiplies. `shared` loads one instance lazily, from a path that has to be set before its first
 * call.
 */
#include "platform/render/font.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace lb {

namespace {

// Baked once at this size and scaled: 48 px keeps menu titles crisp, and the atlas stays one 1024² texture.
constexpr float kBakeSize = 48;
constexpr int kAtlasSize = 1024;

struct Range {
  uint32_t first, last;
};
constexpr Range kRanges[] = {
    {0x20, 0x7E},     {0xA0, 0x17F},    {0x2010, 0x2027}, {0x2030, 0x203A},
    {0x2190, 0x2195}, {0x25A0, 0x25CF}, {0x2605, 0x2606}, {0x2713, 0x2717},
};

std::string& defaultPath() {
  static std::string path = kDefaultFontPath;
  return path;
}

uint32_t readU32(const std::vector<unsigned char>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// stb_truetype trusts the file; a truncated or foreign file must be turned away before it reads past the end.
bool tablesInside(const std::vector<unsigned char>& b) {
  if (b.size() < 12) return false;
  const uint32_t tag = readU32(b, 0);
  if (tag != 0x00010000 && tag != 0x74727565 /* true */ && tag != 0x4F54544F /* OTTO */) return false;
  const size_t tables = size_t(b[4]) << 8 | b[5];
  if (12 + tables * 16 > b.size()) return false;
  for (size_t t = 0; t < tables; ++t) {
    const size_t entry = 12 + t * 16;
    // 64-bit, so the sum cannot wrap: offset 0xFFFFFFF0 with length 0x20 would come to 0x10 in 32
    // bits and pass.
    const uint64_t offset = readU32(b, entry + 8), length = readU32(b, entry + 12);
    if (offset + length > b.size()) return false;
  }
  return true;
}

}  // namespace

// Needs `i` < `s.size()`. The lead byte gives the number of continuation bytes, each adding six
// bits: C3 A9 has one, so 0xC3 & 0x1F = 3, then 3 << 6 | 0x29 = 0xE9.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b = byte(i++);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + extra > s.size()) return 0xFFFD;
  uint32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so it starts the next character: E2 41 gives U+FFFD,
    // then 'A'.
    if ((byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

Font::Font() = default;
Font::~Font() = default;

bool Font::load(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (ttf.empty() || !tablesInside(ttf) || !stbtt_InitFont(&info, ttf.data(), 0)) {
    if (error)
      *error = "font " + path + (ttf.empty() ? " is missing or empty" : " is not a TrueType font") +
               " (install fonts-dejavu-core)";
    return false;
  }

  _atlasWidth = _atlasHeight = kAtlasSize;
  _atlas.assign(size_t(kAtlasSize) * kAtlasSize, 0);
  stbtt_pack_context pack{};
  stbtt_PackBegin(&pack, _atlas.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr);
  stbtt_PackSetOversampling(&pack, 1, 1);

  // Scale for a line one pixel high, ascent to descent. `kBakeSize` is measured the same way, so
  // advances and quads agree.
  const float scale = stbtt_ScaleForPixelHeight(&info, 1.0f);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  _ascent = ascent * scale;

  _glyphs.clear();
  for (const Range& r : kRanges) {
    int count = int(r.last - r.first + 1);
    std::vector<stbtt_packedchar> packed(count);
    stbtt_PackFontRange(&pack, ttf.data(), 0, kBakeSize, int(r.first), count, packed.data());
    for (int k = 0; k < count; ++k) {
      uint32_t cp = r.first + uint32_t(k);
      // A space is kept even when the font has none, so `_glyphs` is not empty and index 0 is
      // valid below.
      if (cp != ' ' && stbtt_FindGlyphIndex(&info, int(cp)) == 0) continue;  // the font lacks it
      const stbtt_packedchar& p = packed[k];
      int advance = 0, lsb = 0;
      stbtt_GetCodepointHMetrics(&info, int(cp), &advance, &lsb);
      Glyph g;
      g.codepoint = cp;
      g.advance = advance * scale;
      // stb's y runs down from the baseline, so the corners swap and change sign: yoff -36 and
      // yoff2 0 become 0.75 and 0.
      g.offsetMin = {p.xoff / kBakeSize, -p.yoff2 / kBakeSize};
      g.offsetMax = {p.xoff2 / kBakeSize, -p.yoff / kBakeSize};
      g.uvMin = {p.x0 / float(kAtlasSize), p.y0 / float(kAtlasSize)};
      g.uvMax = {p.x1 / float(kAtlasSize), p.y1 / float(kAtlasSize)};
      if (cp == ' ') g.offsetMax = g.offsetMin;  // nothing to draw
      _glyphs.push_back(g);
    }
  }
  stbtt_PackEnd(&pack);

  std::sort(_glyphs.begin(), _glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
  for (size_t k = 0; k < _glyphs.size(); ++k) {
    if (_glyphs[k].codepoint < 128) _asciiIndex[_glyphs[k].codepoint] = int(k);
    if (_glyphs[k].codepoint == '?') _fallback = int(k);
  }
  // Slots that got no glyph hold 0, the space; the codepoint mismatch sends them to the fallback.
  // A newline is one such.
  for (int c = 0; c < 128; ++c)
    if (_glyphs[_asciiIndex[c]].codepoint != uint32_t(c)) _asciiIndex[c] = _fallback;
  return true;
}

const Font::Glyph& Font::glyph(uint32_t cp) const {
  if (cp < 128) return _glyphs[_asciiIndex[cp]];
  auto it = std::lower_bound(_glyphs.begin(), _glyphs.end(), cp,
                             [](const Glyph& g, uint32_t c) { return g.codepoint < c; });
  return it != _glyphs.end() && it->codepoint == cp ? *it : _glyphs[_fallback];
}

Vec2 Font::measure(std::string_view utf8, float size) const {
  float width = 0;
  for (size_t i = 0; i < utf8.size();) width += glyph(NextCodepoint(utf8, i)).advance;
  return {width * size, size};
}

Font* Font::shared(std::string* error) {
  static std::string loadError;
  // Runs once: a failed load leaves null for good and is not retried, while `loadError` keeps the
  // reason for later callers.
  static std::unique_ptr<Font> font = [] {
    auto f = std::make_unique<Font>();
    if (!f->load(defaultPath(), &loadError)) f.reset();
    return f;
  }();
  if (!font && error) *error = loadError;
  return font.get();
}

void Font::setDefaultPath(std::string path) { defaultPath() = std::move(path); }

}  // namespace lb
