// GPU renderer, part 2: the sky gradient, instanced mesh batches with flat lighting and fog, and blob shadows.

#include "platform/core/log.hpp"
#include "platform/render/gpu_renderer.hpp"
#include "platform/render/render_service.hpp"

#include <glm/gtc/type_ptr.hpp>

namespace lb {

namespace {

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUV;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vColor = aColor * iColor;
  vUV = aUV;
  gl_Position = uViewProjection * world;
}
)";

// Faces are lit flat: the normal comes from the screen-space derivatives of the world position, turned toward
// the camera, so meshes need no normals and back faces of two-sided materials light like front faces.
const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
in vec2 vUV;
uniform vec3 uCamera;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform float uAmbient;
uniform vec3 uFog;  // start, end, max opacity
uniform int uLit;
uniform int uFogOn;
uniform int uDisc;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (uDisc == 1) c.a *= 1.0 - smoothstep(0.5, 1.0, length(vUV * 2.0 - 1.0));
  if (uLit == 1) {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(n, uCamera - vWorld) < 0.0) n = -n;
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) * uAmbient;
    c.rgb *= ambient + uLightColor * diffuse;
  }
  if (uFogOn == 1) {
    float d = length(vWorld - uCamera);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) * uFog.z;
    c.rgb = mix(c.rgb, uFogColor, f);
  }
  fragColor = c;
}
)";

const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCamera;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCamera);
  float e = dir.y;
  vec3 c = e >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(e, 0.55)) : mix(uSkyHorizon, uSkyBottom, pow(-e, 0.4));
  fragColor = vec4(c, 1.0);
}
)";

constexpr int kFloatsPerVertex = 9;  // position 3, colour 4, uv 2

void setColor(GLint location, Color c) { glUniform3f(location, c.r, c.g, c.b); }

}  // namespace

bool GpuRenderer::initScene(std::string* error) {
  _meshProgram = gl::buildProgram("mesh", kMeshVertex, kMeshFragment, error);
  _skyProgram = gl::buildProgram("sky", kSkyVertex, kSkyFragment, error);
  if (!_meshProgram || !_skyProgram) return false;
  auto u = [&](const char* name) { return glGetUniformLocation(_meshProgram, name); };
  _mesh = {u("uViewProjection"), u("uCamera"),    u("uLightDirection"), u("uLightColor"), u("uAmbientSky"),
           u("uAmbientGround"),  u("uFogColor"), u("uAmbient"),        u("uFog"),        u("uLit"),
           u("uFogOn"),          u("uDisc")};
  auto s = [&](const char* name) { return glGetUniformLocation(_skyProgram, name); };
  _sky = {s("uInverseViewProjection"), s("uCamera"), s("uSkyTop"), s("uSkyHorizon"), s("uSkyBottom")};
  glGenVertexArrays(1, &_emptyVao);
  glGenBuffers(1, &_instanceBuffer);
  _shadowQuad = Mesh::Quad(2);
  return true;
}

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
  g.uploadedVersion = mesh.version();
  std::string problem;
  g.drawable = mesh.valid(&problem) && !mesh.triangles().empty();
  if (!problem.empty() && !g.reportedInvalid) {
    Log::Error("a mesh is not drawn: " + problem);
    g.reportedInvalid = true;
  }
  if (!g.drawable) return;

  const auto& v = mesh.vertices();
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

void GpuRenderer::bindInstances(size_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  const GLsizei stride = sizeof(DrawInstance);
  const size_t base = firstInstance * sizeof(DrawInstance);
  for (int k = 0; k < 5; ++k) {
    glEnableVertexAttribArray(3 + k);
    glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + k * sizeof(Vec4)));
    glVertexAttribDivisor(3 + k, 1);
  }
}

void GpuRenderer::drawBatches(const std::vector<DrawBatch>& batches, const DrawList& list, RenderStats& stats) {
  for (const DrawBatch& b : batches) {
    upload(*b.mesh);
    const Mesh::GpuState& g = b.mesh->gpu();
    if (!g.drawable) continue;
    const Material& m = b.material;
    if (m.transparent) {
      glEnable(GL_BLEND);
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
    stats.triangles += g.indexCount / 3 * b.instanceCount;
  }
}

void GpuRenderer::drawScene(const SceneView* view, const DrawList& list, RenderStats& stats) {
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.05f, 0.05f, 0.07f, 1);
  glClearDepth(1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!view) return;
  const EnvironmentSettings& env = view->environment;
  const Mat4 viewProjection = view->projection * view->view;

  // Sky first, behind everything, without touching depth.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(_skyProgram);
  glUniformMatrix4fv(_sky.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProjection)));
  glUniform3fv(_sky.camera, 1, glm::value_ptr(view->cameraPosition));
  setColor(_sky.skyTop, env.skyTop);
  setColor(_sky.skyHorizon, env.skyHorizon);
  setColor(_sky.skyBottom, env.skyBottom);
  glBindVertexArray(_emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  stats.drawCalls++;

  // Every instance of the frame, shadows last, in one upload.
  const size_t count = list.instances.size() + list.shadows.size();
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  if (count > _instanceCapacity) {
    _instanceCapacity = std::max(count, _instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_instanceCapacity * sizeof(DrawInstance)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(list.instances.size() * sizeof(DrawInstance)),
                  list.instances.data());
  glBufferSubData(GL_ARRAY_BUFFER, GLintptr(list.instances.size() * sizeof(DrawInstance)),
                  GLsizeiptr(list.shadows.size() * sizeof(DrawInstance)), list.shadows.data());

  glUseProgram(_meshProgram);
  glUniformMatrix4fv(_mesh.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(_mesh.camera, 1, glm::value_ptr(view->cameraPosition));
  glUniform3fv(_mesh.lightDirection, 1, glm::value_ptr(view->lightDirection));
  setColor(_mesh.lightColor, view->lightColor);
  setColor(_mesh.ambientSky, env.ambientSky);
  setColor(_mesh.ambientGround, env.ambientGround);
  setColor(_mesh.fogColor, env.fog());
  glUniform1f(_mesh.ambient, env.ambient);
  glUniform3f(_mesh.fog, env.fogStart, env.fogEnd, env.fogMaxOpacity);
  glUniform1i(_mesh.disc, 0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The world reads left-handed on screen: after the Z flip in the view matrix, outward faces wind clockwise.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  drawBatches(list.opaque, list, stats);

  if (!list.shadows.empty()) {
    upload(_shadowQuad);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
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
    glUniform1i(_mesh.disc, 0);
  }

  drawBatches(list.transparent, list, stats);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace lb
