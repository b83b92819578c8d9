// GPU renderer, part 2: the sun's shadow map, the sky gradient, instanced mesh batches lit by the sun and a
// hemisphere of ambient light, fogged, blob shadows, and FXAA where multisampling is not offered.

#include "platform/core/log.hpp"
#include "platform/render/gpu_renderer.hpp"
#include "platform/render/render_service.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace lb {

namespace {

// Must agree with the attribute offsets in `upload`: colour starts at float 3, uv at float 7.
constexpr int kFloatsPerVertex = 9;  // position 3, colour 4, uv 2

// Alpha is dropped, as the uniforms set this way take three components.
void setColor(GLint location, Color c) { glUniform3f(location, c.r, c.g, c.b); }

// Data colours are sRGB; the mesh shader lights in linear space (gamma 2, as in the shader).
Color toLinear(Color c, float scale = 1) {
  // The scale applies after squaring, so it acts on linear light: 0.8 at scale 0.55 gives 0.64 *
  // 0.55 = 0.352. Alpha is neither squared nor scaled.
  auto f = [&](float v) { return v * v * scale; };
  return {f(c.r), f(c.g), f(c.b), c.a};
}

}  // namespace

// Returns false at the first thing that fails; what was created until then is freed by the
// destructor.
bool GpuRenderer::initScene(std::string* error) {
  for (auto [program, source] : {std::pair{&_meshProgram, &shaders::kMesh}, {&_skyProgram, &shaders::kSky},
                                  {&_shadowProgram, &shaders::kShadowDepth}, {&_fxaaProgram, &shaders::kFxaa}})
    if (!(*program = gl::buildProgram(*source, error))) return false;
  auto u = [&](const char* name) { return glGetUniformLocation(_meshProgram, name); };
  // Filled by position, so this order has to match the fields of `MeshUniforms`; swapping two
  // would compile and set the wrong uniforms.
  _mesh = {u("uViewProjection"), u("uCamera"),  u("uLightDirection"), u("uLightColor"),   u("uAmbientSky"),
           u("uAmbientGround"),  u("uFogColor"), u("uFog"),           u("uLit"),          u("uFogOn"),
           u("uDisc"),           u("uShadowOn"), u("uShadowMatrix"),  u("uShadow"),       u("uShadowMap")};
  glUseProgram(_meshProgram);
  // The shadow map has unit 1 to itself, leaving unit 0 to the FXAA image and the font atlas.
  glUniform1i(_mesh.shadowMap, 1);
  _shadowLightViewProjection = glGetUniformLocation(_shadowProgram, "uLightViewProjection");
  _fxaaTexel = glGetUniformLocation(_fxaaProgram, "uTexel");
  glUseProgram(_fxaaProgram);
  glUniform1i(glGetUniformLocation(_fxaaProgram, "uImage"), 0);

  // The sun's depth, compared in the lookup so that filtering softens the shadow's edge.
  glGenTextures(1, &_shadowTexture);
  glBindTexture(GL_TEXTURE_2D, _shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowResolution, kShadowResolution, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &_shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTexture, 0);
  // With depth as the only attachment, the draw and read buffers must be none, or desktop GL 3.3
  // reports the framebuffer as incomplete.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    if (error) *error = "the sun's shadow map cannot be drawn to";
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  auto s = [&](const char* name) { return glGetUniformLocation(_skyProgram, name); };
  _sky = {s("uInverseViewProjection"), s("uCamera"), s("uSkyTop"), s("uSkyHorizon"), s("uSkyBottom")};
  // The core profile refuses to draw without a vertex array bound, even for passes that read no
  // attributes such as the sky and FXAA.
  glGenVertexArrays(1, &_emptyVao);
  glGenBuffers(1, &_instanceBuffer);
  _shadowQuad = Mesh::Quad(2);
  return true;
}

// Brings the GPU copy of `mesh` up to date and returns at once when its version is unchanged.
// Callers must check `drawable` afterwards, because an invalid or empty mesh gets ids but no data.
void GpuRenderer::upload(const Mesh& mesh) {
  Mesh::GpuState& g = mesh.gpu();
  if (g.renderer != _serial) g = {.renderer = _serial};  // never uploaded here (an earlier window's ids are dead)
  if (g.vao && g.uploadedVersion == mesh.version()) return;
  const bool firstUpload = g.vao == 0;
  if (firstUpload) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  // Stored before the validity check, so a broken mesh is not examined again each frame until its
  // version changes.
  g.uploadedVersion = mesh.version();
  std::string problem;
  g.drawable = mesh.valid(&problem) && !mesh.triangles().empty();
  // Reported once per mesh and renderer, however many times its data changes.
  if (!problem.empty() && !g.reportedInvalid) {
    Log::Error("a mesh is not drawn: " + problem);
    g.reportedInvalid = true;
  }
  if (!g.drawable) return;

  const auto& v = mesh.vertices();
  // Optional arrays count only when they have one entry per vertex; otherwise the vertices become
  // white or get uv 0.
  const bool colors = mesh.colors().size() == v.size(), uv = mesh.uv().size() == v.size();
  _vertexScratch.resize(v.size() * kFloatsPerVertex);
  float* out = _vertexScratch.data();
  for (size_t i = 0; i < v.size(); ++i, out += kFloatsPerVertex) {
    Color c = colors ? mesh.colors()[i] : Color(1);
    Vec2 t = uv ? mesh.uv()[i] : Vec2(0);
    const float vertex[kFloatsPerVertex] = {v[i].x, v[i].y, v[i].z, c.r, c.g, c.b, c.a, t.x, t.y};
    std::copy(vertex, vertex + kFloatsPerVertex, out);
  }
  // A mesh uploaded a second time is one that changes (a trail): tell the driver so.
  const GLenum usage = firstUpload ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;
  // The vertex array comes first, because the index buffer binding and the attribute pointers
  // below are recorded in it.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertexScratch.size() * sizeof(float)), _vertexScratch.data(), usage);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.triangles().size() * sizeof(int)), mesh.triangles().data(),
               usage);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)(7 * sizeof(float)));
  g.indexCount = int(mesh.triangles().size());
}

// Points attributes 3 to 7 of the bound vertex array at five consecutive `Vec4`s of each instance.
// Call it after binding the array and before each draw: GL 3.3 has no base-instance draw, so the
// start is built into the pointers. For `firstInstance` 10 they begin ten strides in.
void GpuRenderer::bindInstances(size_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  const GLsizei stride = sizeof(DrawInstance);
  const size_t base = firstInstance * sizeof(DrawInstance);
  for (int k = 0; k < 5; ++k) {
    glEnableVertexAttribArray(3 + k);
    glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + k * sizeof(Vec4)));
    // Advance once per instance rather than once per vertex.
    glVertexAttribDivisor(3 + k, 1);
  }
}

// Expects the mesh program in use, the frame's uniforms set and `_instanceBuffer` filled. Batches
// are drawn in list order, and blending, depth writes and culling are set for each, so nothing
// carries over from the one before.
void GpuRenderer::drawBatches(const std::vector<DrawBatch>& batches, const DrawList& list, RenderStats& stats) {
  for (const DrawBatch& b : batches) {
    upload(*b.mesh);
    const Mesh::GpuState& g = b.mesh->gpu();
    if (!g.drawable) continue;
    const Material& m = b.material;
    if (m.transparent) {
      glEnable(GL_BLEND);
      // Transparent faces are still tested against depth but do not write it, so they cannot hide
      // others drawn after them.
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    if (m.twoSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    glUniform1i(_mesh.lit, m.lit ? 1 : 0);
    glUniform1i(_mesh.fogOn, m.fog ? 1 : 0);
    glBindVertexArray(g.vao);
    bindInstances(size_t(b.firstInstance));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, b.instanceCount);
    stats.drawCalls++;
    stats.instances += b.instanceCount;
    // Counts what is submitted: 36 indices and 10 instances make 12 * 10 = 120.
    stats.triangles += g.indexCount / 3 * b.instanceCount;
  }
}

// Fills the depth texture from the sun's view, then restores the scene's framebuffer and viewport
// for the caller. Materials play no part; casters use the same instance buffer as the visible
// batches.
void GpuRenderer::drawShadowMap(const DrawList& list, RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
  glViewport(0, 0, kShadowResolution, kShadowResolution);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // two-sided cards cast too; the receivers' normal offset keeps closed boxes clean
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, so rounding does not make lit surfaces
  // shadow themselves.
  glPolygonOffset(1.5f, 2);
  glUseProgram(_shadowProgram);
  glUniformMatrix4fv(_shadowLightViewProjection, 1, GL_FALSE, glm::value_ptr(list.shadow.lightViewProjection));
  for (const DrawBatch& b : list.casters) {
    upload(*b.mesh);
    const Mesh::GpuState& g = b.mesh->gpu();
    if (!g.drawable) continue;
    glBindVertexArray(g.vao);
    bindInstances(size_t(b.firstInstance));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, b.instanceCount);
    stats.drawCalls++;
    stats.triangles += g.indexCount / 3 * b.instanceCount;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget());
  glViewport(0, 0, _width, _height);
}

// Draws back to front by kind: clear, shadow map, sky, opaque batches, blob shadows, transparent
// batches, then FXAA. `beginFrame` must have bound the target. Afterwards the framebuffer for the
// overlay is bound.
void GpuRenderer::drawScene(const SceneView* view, const DrawList& list, RenderStats& stats) {
  // The FXAA pass is skipped without a view, so the clear has to go straight to the frame that the
  // overlay and `endFrame` use.
  if (!view && _allocated == AntiAliasing::Fxaa) glBindFramebuffer(GL_FRAMEBUFFER, _fbo);  // nothing to smooth
  // Both the scissor test and the depth mask limit `glClear`, so they are reset before it.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.05f, 0.05f, 0.07f, 1);
  glClearDepth(1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!view) return;
  const EnvironmentSettings& env = view->environment;
  const Mat4 viewProjection = view->projection * view->view;

  // Every instance of the frame, shadow casters and blob shadows included, in one upload.
  const size_t count = list.instances.size() + list.shadows.size();
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  // Grows to the larger of the need and twice the old size: with room for 60, a need of 100 gives
  // 120.
  if (count > _instanceCapacity) {
    _instanceCapacity = std::max(count, _instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_instanceCapacity * sizeof(DrawInstance)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(list.instances.size() * sizeof(DrawInstance)),
                  list.instances.data());
  // Blob shadows follow directly after the other instances, so the first one has index
  // `list.instances.size()`, which `bindInstances` is given below.
  glBufferSubData(GL_ARRAY_BUFFER, GLintptr(list.instances.size() * sizeof(DrawInstance)),
                  GLsizeiptr(list.shadows.size() * sizeof(DrawInstance)), list.shadows.data());

  // Has to follow the instance upload, which the casters read, and precede the mesh passes, which
  // sample the map.
  if (list.sunShadows) drawShadowMap(list, stats);

  // Sky first, behind everything, without touching depth.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(_skyProgram);
  // The inverse leads from screen positions back into the world, which gives the sky a view
  // direction for each pixel.
  glUniformMatrix4fv(_sky.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProjection)));
  glUniform3fv(_sky.camera, 1, glm::value_ptr(view->cameraPosition));
  setColor(_sky.skyTop, env.skyTop);
  setColor(_sky.skyHorizon, env.skyHorizon);
  setColor(_sky.skyBottom, env.skyBottom);
  glBindVertexArray(_emptyVao);
  // Three vertices with no attributes behind them: one triangle covers the screen, so there is no
  // diagonal seam as with two.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  stats.drawCalls++;

  glUseProgram(_meshProgram);
  glUniformMatrix4fv(_mesh.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(_mesh.camera, 1, glm::value_ptr(view->cameraPosition));
  glUniform3fv(_mesh.lightDirection, 1, glm::value_ptr(view->lightDirection));
  setColor(_mesh.lightColor, toLinear(view->lightColor, view->lightIntensity));
  // Clamped here because the setting is a plain float that nothing in `EnvironmentSettings`
  // restricts.
  const float ambient = Clamp01(env.ambient);
  setColor(_mesh.ambientSky, toLinear(env.ambientSky, ambient));
  setColor(_mesh.ambientGround, toLinear(env.ambientGround, ambient));
  setColor(_mesh.fogColor, toLinear(env.fog()));
  glUniform3f(_mesh.fog, env.fogStart, env.fogEnd, env.fogMaxOpacity);
  glUniform1i(_mesh.disc, 0);
  glUniform1i(_mesh.shadowOn, list.sunShadows ? 1 : 0);
  // Unit 0 is made active again right after, since the FXAA pass binds its image without choosing
  // a unit.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, _shadowTexture);
  glActiveTexture(GL_TEXTURE0);
  if (list.sunShadows) {
    glUniformMatrix4fv(_mesh.shadowMatrix, 1, GL_FALSE, glm::value_ptr(list.shadow.shadowMatrix));
    glUniform4f(_mesh.shadow, 1.0f / kShadowResolution, list.shadow.texel * 1.5f, Clamp01(env.shadowStrength),
                env.shadowDistance);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The world reads left-handed on screen: after the Z flip in the view matrix, outward faces wind clockwise.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  // Opaque first, so that their depth hides whatever blob shadows and transparent faces lie behind
  // them.
  drawBatches(list.opaque, list, stats);

  if (!list.shadows.empty()) {
    upload(_shadowQuad);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // Set explicitly, as the last opaque batch may have been two-sided and left culling off.
    glEnable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // A negative offset pulls the discs towards the camera, so they win the depth test against the
    // ground they lie on instead of flickering.
    glPolygonOffset(-1, -2);
    glUniform1i(_mesh.lit, 0);
    glUniform1i(_mesh.fogOn, 1);
    glUniform1i(_mesh.disc, 1);
    glBindVertexArray(_shadowQuad.gpu().vao);
    bindInstances(list.instances.size());
    glDrawElementsInstanced(GL_TRIANGLES, _shadowQuad.gpu().indexCount, GL_UNSIGNED_INT, nullptr,
                            GLsizei(list.shadows.size()));
    stats.drawCalls++;
    glDisable(GL_POLYGON_OFFSET_FILL);
    // `drawBatches` sets `lit` and `fogOn` for each batch but not this one, so transparent meshes
    // would otherwise be drawn as discs.
    glUniform1i(_mesh.disc, 0);
  }

  drawBatches(list.transparent, list, stats);
  // Transparent batches leave depth writes off, which would also block a later depth clear.
  glDepthMask(GL_TRUE);

  if (_allocated == AntiAliasing::Fxaa) {
    // The 3D image is smoothed into the kept frame; the overlay is drawn on top of it there, sharp.
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(_fxaaProgram);
    // Size of one pixel in texture coordinates: 1/800 across for a frame 800 wide.
    glUniform2f(_fxaaTexel, 1.0f / float(_width), 1.0f / float(_height));
    glBindTexture(GL_TEXTURE_2D, _fxaaColor);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats.drawCalls++;
  }
  // Unbound so that later index buffer bindings cannot alter a mesh's vertex array.
  glBindVertexArray(0);
}

}  // namespace lb
