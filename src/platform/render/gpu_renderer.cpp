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
  char log[2048] = {};
  getLog(object, sizeof log, nullptr, log);
  if (error) *error = what + ": " + log;
  return false;
}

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

GLuint gl::buildProgram(const char* name, const char* vertex, const char* fragment, std::string* error) {
  auto compile = [&](GLenum kind, const char* source) -> GLuint {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    const std::string what = std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                             " shader does not compile";
    if (succeeded(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, what, error)) return shader;
    glDeleteShader(shader);
    return 0;
  };
  GLuint vs = compile(GL_VERTEX_SHADER, vertex);
  GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragment) : 0;
  if (!fs) {
    if (vs) glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (succeeded(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog,
                std::string(name) + " shader does not link", error))
    return program;
  glDeleteProgram(program);
  return 0;
}

std::unique_ptr<GpuRenderer> GpuRenderer::Create(int samples, std::string* error) {
  std::unique_ptr<GpuRenderer> r(new GpuRenderer());
  r->_serial = ++g_lastSerial;
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  r->_samples = samples > 1 ? std::min(samples, int(most)) : 0;
  if (!r->init(error)) return nullptr;
  return r;
}

GpuRenderer::~GpuRenderer() {
  deleteMeshes(_garbage, _serial);
  // Meshes still alive keep stale ids; the context they belong to goes away with the window.
  glDeleteFramebuffers(1, &_fbo);
  glDeleteFramebuffers(1, &_msaaFbo);
  const GLuint buffers[] = {_colorBuffer, _depthBuffer, _msaaColor, _msaaDepth};
  glDeleteRenderbuffers(4, buffers);
  glDeleteProgram(_meshProgram);
  glDeleteProgram(_skyProgram);
  glDeleteProgram(_overlayProgram);
  glDeleteVertexArrays(1, &_emptyVao);
  glDeleteVertexArrays(1, &_overlayVao);
  glDeleteBuffers(1, &_instanceBuffer);
  glDeleteBuffers(1, &_overlayBuffer);
  glDeleteTextures(1, &_fontTexture);
}

bool GpuRenderer::init(std::string* error) {
  const Font* font = Font::shared(error);
  if (!font) return false;
  if (!initScene(error) || !initOverlay(*font, error)) return false;
  glGenFramebuffers(1, &_fbo);
  glGenRenderbuffers(1, &_colorBuffer);
  glGenRenderbuffers(1, &_depthBuffer);
  if (_samples > 1) {
    glGenFramebuffers(1, &_msaaFbo);
    glGenRenderbuffers(1, &_msaaColor);
    glGenRenderbuffers(1, &_msaaDepth);
  }
  return true;
}

void GpuRenderer::beginFrame(int width, int height) {
  if (width != _width || height != _height) {
    _width = width;
    _height = height;
    glBindRenderbuffer(GL_RENDERBUFFER, _colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
    if (_msaaFbo) {
      glBindRenderbuffer(GL_RENDERBUFFER, _msaaColor);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_RGBA8, width, height);
      glBindRenderbuffer(GL_RENDERBUFFER, _msaaDepth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH24_STENCIL8, width, height);
      glBindFramebuffer(GL_FRAMEBUFFER, _msaaFbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msaaColor);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _msaaDepth);
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, _msaaFbo ? _msaaFbo : _fbo);
  glViewport(0, 0, width, height);
  deleteMeshes(_garbage, _serial);
}

void GpuRenderer::endFrame() {
  if (_msaaFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _fbo);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  _hasFrame = true;
}

bool GpuRenderer::readPixels(std::vector<unsigned char>& rgba, int& width, int& height) const {
  if (!_hasFrame) return false;
  width = _width;
  height = _height;
  rgba.resize(size_t(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return true;
}

}  // namespace lb
