// GPU renderer, part 1: set-up, the offscreen frame, read-back and shader building.
// Part 2 (gpu_scene.cpp) draws the sky and meshes, part 3 (gpu_overlay.cpp) the overlay.

#include "platform/render/gpu_renderer.hpp"

#include "platform/render/font.hpp"

#include <algorithm>

namespace lb {

namespace {

// The status of a shader or program; on failure the driver's log, prefixed with what failed.
template <class GetIv, class GetLog>
bool succeeded(GLuint object, GLenum status, GetIv getIv, GetLog getLog, const std::string& what, std::string* error) {
  GLint ok = 0;
  getIv(object, status, &ok);
  if (ok) return true;
  // Zero-filled, so an empty log still reads as a valid string; a longer one is cut to fit.
  char log[2048] = {};
  getLog(object, sizeof log, nullptr, log);
  if (error) *error = what + ": " + log;
  return false;
}

// Incremented before use, so the first renderer gets 1 and no two share a serial until the counter
// wraps.
uint32_t g_lastSerial = 0;

// Copies made by an earlier renderer died with its context; their ids may name new objects now.
void deleteMeshes(std::vector<Mesh::GpuState>& garbage, uint32_t serial) {
  MeshGpuGarbage::Drain(garbage);
  for (const Mesh::GpuState& g : garbage) {
    if (g.renderer != serial) continue;
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  garbage.clear();
}

}  // namespace

// Compiles both stages and links them. Each failing path deletes what it made, and the message
// names the program and the stage.
GLuint gl::buildProgram(const shaders::Program& source, std::string* error) {
  const char* name = source.name;
  auto compile = [&](GLenum kind, const char* text) -> GLuint {
    GLuint shader = glCreateShader(kind);
    // GLSL wants its version line ahead of all other code, so it goes in as the first of two
    // strings. Null lengths mean both are zero-terminated.
    const char* parts[] = {shaders::kGlslVersion, text};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    const std::string what = std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                             " shader does not compile";
    if (succeeded(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, what, error)) return shader;
    glDeleteShader(shader);
    return 0;
  };
  GLuint vs = compile(GL_VERTEX_SHADER, source.vertex);
  // Skipped when the vertex stage failed, so `error` keeps the first message and a zero `fs`
  // stands for either failure.
  GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, source.fragment) : 0;
  if (!fs) {
    if (vs) glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked here and goes away with its program, so success and link
  // failure need no further clean-up.
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (succeeded(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog,
                std::string(name) + " shader does not link", error))
    return program;
  glDeleteProgram(program);
  return 0;
}

// Chooses the smoothing method once for the renderer's life. Asking for 8 samples where the driver
// has 4 gives 4 and multisampling on hardware; where it has 2, FXAA. Asking for 2 also ends in
// FXAA, whatever the driver offers.
std::unique_ptr<GpuRenderer> GpuRenderer::Create(int samples, std::string* error) {
  std::unique_ptr<GpuRenderer> r(new GpuRenderer());
  r->_serial = ++g_lastSerial;
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  r->_aaOn = samples > 1;
  r->_samples = std::min(samples, int(most));
  // A software rasteriser offers multisampling but pays for it on every sample of every pixel; FXAA smooths
  // edges there for a fraction of that.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // `glGetString` can return null, from which a `std::string` must not be built.
  const std::string name = renderer ? renderer : "";
  const bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                        name.find("SwiftShader") != std::string::npos;
  r->_smoothing = samples <= 1                    ? AntiAliasing::Off
                  : r->_samples >= 4 && !software ? AntiAliasing::Msaa
                                                  : AntiAliasing::Fxaa;
  // On failure `r` is destroyed on return. The destructor copes with a half-built renderer because
  // ids not yet created are 0, which GL's delete calls ignore.
  if (!r->init(error)) return nullptr;
  return r;
}

// Needs the renderer's own context to be current still, since every delete below acts on the
// current one.
GpuRenderer::~GpuRenderer() {
  deleteMeshes(_garbage, _serial);
  // Meshes still alive keep stale ids; the context they belong to goes away with the window.
  const GLuint framebuffers[] = {_fbo, _msaaFbo, _fxaaFbo, _shadowFbo};
  glDeleteFramebuffers(4, framebuffers);
  const GLuint buffers[] = {_colorBuffer, _depthBuffer, _msaaColor, _msaaDepth, _fxaaDepth};
  glDeleteRenderbuffers(5, buffers);
  const GLuint textures[] = {_fxaaColor, _shadowTexture, _fontTexture};
  glDeleteTextures(3, textures);
  for (GLuint program : {_meshProgram, _skyProgram, _overlayProgram, _shadowProgram, _fxaaProgram})
    glDeleteProgram(program);
  glDeleteVertexArrays(1, &_emptyVao);
  glDeleteVertexArrays(1, &_overlayVao);
  glDeleteBuffers(1, &_instanceBuffer);
  glDeleteBuffers(1, &_overlayBuffer);
}

// The font comes first because the overlay copies its atlas. The frame's objects only get names
// here; their storage waits for `allocateFrame`, when the size is known.
bool GpuRenderer::init(std::string* error) {
  const Font* font = Font::shared(error);
  if (!font) return false;
  if (!initScene(error) || !initOverlay(*font, error)) return false;
  glGenFramebuffers(1, &_fbo);
  glGenRenderbuffers(1, &_colorBuffer);
  glGenRenderbuffers(1, &_depthBuffer);
  glGenFramebuffers(1, &_msaaFbo);
  glGenRenderbuffers(1, &_msaaColor);
  glGenRenderbuffers(1, &_msaaDepth);
  glGenFramebuffers(1, &_fxaaFbo);
  glGenTextures(1, &_fxaaColor);
  glGenRenderbuffers(1, &_fxaaDepth);
  return true;
}

// Only records the wish; `beginFrame` compares it with `_allocated` and rebuilds the targets. A
// renderer created without anti-aliasing stays without it.
void GpuRenderer::setAntiAliasing(bool on) { _aaOn = on && _smoothing != AntiAliasing::Off; }

// Goes by `_allocated`, not by the mode wanted next, so a switch in the middle of a frame cannot
// redirect drawing to a target that has no storage yet.
GLuint GpuRenderer::sceneTarget() const {
  switch (_allocated) {
    case AntiAliasing::Msaa: return _msaaFbo;
    case AntiAliasing::Fxaa: return _fxaaFbo;
    case AntiAliasing::Off: break;
  }
  return _fbo;
}

// `_fbo` gets storage in every mode, since it is what is shown and read back. The multisampled or
// FXAA target is added only when in use; storage of a mode no longer used is left in place.
void GpuRenderer::allocateFrame() {
  _allocated = _aaOn ? _smoothing : AntiAliasing::Off;
  auto storage = [&](GLuint buffer, int samples, GLenum format) {
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, _width, _height);
    else glRenderbufferStorage(GL_RENDERBUFFER, format, _width, _height);
  };
  auto attach = [](GLuint fbo, GLuint color, GLuint depth) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  };
  storage(_colorBuffer, 1, GL_RGBA8);
  storage(_depthBuffer, 1, GL_DEPTH24_STENCIL8);
  attach(_fbo, _colorBuffer, _depthBuffer);
  if (_allocated == AntiAliasing::Msaa) {
    storage(_msaaColor, _samples, GL_RGBA8);
    storage(_msaaDepth, _samples, GL_DEPTH24_STENCIL8);
    attach(_msaaFbo, _msaaColor, _msaaDepth);
  } else if (_allocated == AntiAliasing::Fxaa) {
    glBindTexture(GL_TEXTURE_2D, _fxaaColor);
    // A texture and not a renderbuffer, because the FXAA pass samples it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // There are no mipmaps, so the default minifying filter would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    storage(_fxaaDepth, 1, GL_DEPTH24_STENCIL8);
    glBindFramebuffer(GL_FRAMEBUFFER, _fxaaFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _fxaaColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _fxaaDepth);
  }
}

void GpuRenderer::beginFrame(int width, int height) {
  const AntiAliasing wanted = _aaOn ? _smoothing : AntiAliasing::Off;
  // The size starts at 0 by 0, so the first real frame allocates too.
  if (width != _width || height != _height || wanted != _allocated) {
    _width = width;
    _height = height;
    allocateFrame();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget());
  glViewport(0, 0, width, height);
  // GL objects can only be deleted while their context is current, which it is here.
  deleteMeshes(_garbage, _serial);
}

void GpuRenderer::endFrame() {
  // Blitting a multisampled frame into a plain one resolves its samples. GL demands equal
  // rectangles for that, so it cannot be merged with a scaled copy. In the other modes `_fbo`
  // already holds the finished image.
  if (_allocated == AntiAliasing::Msaa) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _fbo);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Set only now: before the resolve above, `_fbo` may lack the frame that `readPixels` hands out.
  _hasFrame = true;
}

bool GpuRenderer::readPixels(std::vector<unsigned char>& rgba, int& width, int& height) const {
  if (!_hasFrame) return false;
  width = _width;
  height = _height;
  // The cast comes first so the product is computed in `size_t` and not in `int`.
  rgba.resize(size_t(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return true;
}

}  // namespace lb
