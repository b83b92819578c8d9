// GPU renderer, part 3: the overlay. Every command becomes quads in one vertex buffer drawn in one call, in the
// order emitted: shapes are signed-distance rounded boxes (circles are fully rounded ones), text samples the
// font atlas.

#include "platform/render/font.hpp"
#include "platform/render/gpu_renderer.hpp"
#include "platform/render/render_service.hpp"

#include <algorithm>

namespace lb {

namespace {

// Sent with each vertex instead of as a uniform, so shapes and text share one draw call and keep
// their order.
constexpr float kShapeMode = 0, kTextMode = 1;
constexpr Color kOutlineColor{0.02f, 0.02f, 0.04f, 0.85f};

}  // namespace

// Copies the atlas into a texture and records the vertex layout in `_overlayVao`, so `drawOverlay`
// only has to bind both.
bool GpuRenderer::initOverlay(const Font& font, std::string* error) {
  _overlayProgram = gl::buildProgram(shaders::kOverlay, error);
  if (!_overlayProgram) return false;
  _overlayScreen = glGetUniformLocation(_overlayProgram, "uScreen");
  glUseProgram(_overlayProgram);
  // Texture unit 0, where `drawOverlay` binds the atlas. The program must be in use for the
  // uniform to reach it.
  glUniform1i(glGetUniformLocation(_overlayProgram, "uAtlas"), 0);

  glGenTextures(1, &_fontTexture);
  glBindTexture(GL_TEXTURE_2D, _fontTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
               font.atlas().data());
  // The minifying filter below reads mipmaps; without them the texture is incomplete and text
  // would not sample the atlas.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenVertexArrays(1, &_overlayVao);
  glGenBuffers(1, &_overlayBuffer);
  glBindVertexArray(_overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, _overlayBuffer);
  const GLsizei stride = sizeof(OverlayVertex);
  auto attribute = [&](GLuint index, int floats, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, floats, GL_FLOAT, GL_FALSE, stride, (void*)offset);
  };
  attribute(0, 2, offsetof(OverlayVertex, position));
  attribute(1, 2, offsetof(OverlayVertex, uv));
  attribute(2, 4, offsetof(OverlayVertex, color));
  attribute(3, 2, offsetof(OverlayVertex, local));
  attribute(4, 2, offsetof(OverlayVertex, halfSize));
  attribute(5, 2, offsetof(OverlayVertex, radius));  // radius and mode sit side by side
  glBindVertexArray(0);
  return true;
}

// Appends two triangles. `local` is measured from `center`, so that with `halfSize` and `radius`
// the shader can work out the distance to the box's edge; text passes zeros for all three.
void GpuRenderer::pushOverlayQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color, Vec2 center,
                                  Vec2 halfSize, float radius, float mode) {
  // uv rows run top to bottom in the atlas, so the quad's bottom edge samples uvMax.y.
  auto vertex = [&](float x, float y, float u, float v) {
    _overlayVertices.push_back({{x, y}, {u, v}, color, Vec2(x, y) - center, halfSize, radius, mode});
  };
  vertex(min.x, min.y, uvMin.x, uvMax.y);
  vertex(max.x, min.y, uvMax.x, uvMax.y);
  vertex(max.x, max.y, uvMax.x, uvMin.y);
  vertex(min.x, min.y, uvMin.x, uvMax.y);
  vertex(max.x, max.y, uvMax.x, uvMin.y);
  vertex(min.x, max.y, uvMin.x, uvMin.y);
}

// Draws into whatever framebuffer is bound, so it belongs after `drawScene`, which leaves the
// right one bound. With depth testing off, later commands cover earlier ones.
void GpuRenderer::drawOverlay(const Overlay& overlay, RenderStats& stats) {
  const Font* font = Font::shared();
  _overlayVertices.clear();
  for (const OverlayCommand& c : overlay.commands()) {
    const Rect& r = c.rect;
    if (c.kind != OverlayCommand::Kind::Text) {
      // The radius stops at half the shorter side: a circle in a 40 by 20 rectangle gets 10 and
      // comes out as a pill, and a box of that size asking for 15 also gets 10.
      Vec2 half{r.width * 0.5f, r.height * 0.5f};
      float radius = c.kind == OverlayCommand::Kind::Circle ? std::min(half.x, half.y)
                                                            : std::clamp(c.cornerRadius, 0.0f, std::min(half.x, half.y));
      // One pixel of margin so the anti-aliased edge is not cut off.
      pushOverlayQuad({r.x - 1, r.y - 1}, {r.x + r.width + 1, r.y + r.height + 1}, {}, {}, c.color, r.center(), half,
                      radius, kShapeMode);
      continue;
    }
    if (!font || c.text.empty() || c.fontSize <= 0) continue;
    auto glyphs = [&](Vec2 offset, Color color) {
      LayoutTextLines(c.text, r, c.fontSize, c.align, c.valign, [&](std::string_view line, Vec2 baseline) {
        font->layout(line, c.fontSize, baseline + offset, [&](const Font::Quad& q) {
          pushOverlayQuad(q.min, q.max, q.uvMin, q.uvMax, color, {}, {}, 0, kTextMode);
        });
      });
    };
    if (c.outline) {
      // Six percent of the font size but at least a pixel: size 48 gives 2.88, size 10 gives 1
      // instead of 0.6.
      const float w = std::max(1.0f, c.fontSize * 0.06f);
      // The outline fades with its text: at text alpha 0.5 it has 0.425.
      const Color outline{kOutlineColor.r, kOutlineColor.g, kOutlineColor.b, kOutlineColor.a * c.color.a};
      // Eight shifted copies go in before the fill, which then lands on top. 0.7 is about 1/√2, so
      // diagonal copies sit about as far out as straight ones.
      for (Vec2 d : {Vec2(-1, 0), Vec2(1, 0), Vec2(0, -1), Vec2(0, 1), Vec2(-0.7f, -0.7f), Vec2(0.7f, -0.7f),
                     Vec2(-0.7f, 0.7f), Vec2(0.7f, 0.7f)})
        glyphs(d * w, outline);
    }
    glyphs({0, 0}, c.color);
  }
  stats.overlayCommands = int(overlay.commands().size());
  if (_overlayVertices.empty()) return;

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque frame stays opaque: 0.5 over 1 gives 0.5 + 0.5 =
  // 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(_overlayProgram);
  glUniform2f(_overlayScreen, float(_width), float(_height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _fontTexture);
  glBindVertexArray(_overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, _overlayBuffer);
  const size_t bytes = _overlayVertices.size() * sizeof(OverlayVertex);
  // Storage at least doubles when it grows, so a slowly lengthening overlay does not reallocate
  // every frame.
  if (bytes > _overlayCapacity) {
    _overlayCapacity = std::max(bytes, _overlayCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_overlayCapacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), _overlayVertices.data());
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(_overlayVertices.size()));
  stats.drawCalls++;
  glBindVertexArray(0);
}

}  // namespace lb
