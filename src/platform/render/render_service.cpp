#include "platform/render/render_service.hpp"

#include "platform/core/log.hpp"
#include "platform/render/blob_shadow.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/environment.hpp"
#include "platform/render/gpu_renderer.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/screen.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace lb {

/// One visible renderer while the draw list is sorted.
struct RenderService::SortItem {
  uint32_t state;  ///< material flags that split batches
  const Mesh* mesh;
  float depth;     ///< along the camera's forward axis
  DrawInstance instance;
  Material material;
};

namespace {

uint32_t stateOf(const Material& m) { return (m.lit ? 1u : 0u) | (m.twoSided ? 2u : 0u) | (m.fog ? 4u : 0u); }

template <class T>
void removeFrom(std::vector<T*>& list, T* item) {
  std::erase(list, item);
}

}  // namespace

RenderService::RenderService(World& world) : _world(world) {}
RenderService::~RenderService() {
  _gpu.reset();  // needs the window's context, so goes first
  _window.reset();
}

bool RenderService::openWindow(const WindowOptions& options, std::string* error) {
  _gpu.reset();
  _window = Window::Open(options, error);
  if (!_window) return false;
  _gpu = GpuRenderer::Create(options.antialiasing, error);
  if (!_gpu) {
    if (error) *error = "cannot draw: " + *error + " — run with --headless to play without a window";
    _window.reset();
    return false;
  }
  return true;
}

int RenderService::addOverlayPass(int order, std::function<void()> pass) {
  const int id = _nextPassId++;
  auto at = std::upper_bound(_passes.begin(), _passes.end(), order,
                             [](int o, const OverlayPass& q) { return o < q.order; });
  _passes.insert(at, OverlayPass{id, order, std::move(pass)});
  return id;
}

void RenderService::removeOverlayPass(int id) {
  std::erase_if(_passes, [id](const OverlayPass& p) { return p.id == id; });
}

int RenderService::addAfterOverlayPass(std::function<void()> pass) {
  const int id = _nextPassId++;
  _afterPasses.push_back(OverlayPass{id, 0, std::move(pass)});
  return id;
}

void RenderService::removeAfterOverlayPass(int id) {
  std::erase_if(_afterPasses, [id](const OverlayPass& p) { return p.id == id; });
}

void RenderService::runOverlayPasses() {
  bool guiDone = false;
  // Walked on a copy: a pass may add or remove passes; those changes count from the next frame.
  _passesWalked = _passes;
  for (const OverlayPass& p : _passesWalked) {
    if (!guiDone && p.order >= kGuiHooksOrder) {
      _world.runGuiHooks();
      guiDone = true;
    }
    p.run();
  }
  if (!guiDone) _world.runGuiHooks();
}

const EnvironmentSettings& RenderService::environment() const {
  static const EnvironmentSettings kDefaults;
  return _environments.empty() ? kDefaults : _environments.back()->settings();
}

RenderService::Sun RenderService::sun() const {
  if (_environments.empty() && !_lights.empty()) {
    const Light* light = _lights.front();
    return {light->direction(), light->color * Clamp(light->intensity, 0, 8)};
  }
  const EnvironmentSettings& env = environment();
  return {env.sunDirection(), env.sunColor * Clamp(env.sunIntensity, 0, 8)};
}

Camera* RenderService::mainCamera() const {
  for (Camera* c : _cameras)
    if (c->gameObject().CompareTag("MainCamera") && c->isActiveAndEnabled() && !c->gameObject().isDestroyed())
      return c;
  return nullptr;
}

void RenderService::add(Camera* c) { _cameras.push_back(c); }
void RenderService::remove(Camera* c) { removeFrom(_cameras, c); }
void RenderService::add(MeshRenderer* r) { _renderers.push_back(r); }
void RenderService::remove(MeshRenderer* r) { removeFrom(_renderers, r); }
void RenderService::add(BlobShadow* s) { _shadows.push_back(s); }
void RenderService::remove(BlobShadow* s) { removeFrom(_shadows, s); }
void RenderService::add(Light* l) { _lights.push_back(l); }
void RenderService::remove(Light* l) { removeFrom(_lights, l); }
void RenderService::add(Environment* e) {
  removeFrom(_environments, e);
  _environments.push_back(e);
}
void RenderService::remove(Environment* e) { removeFrom(_environments, e); }

const DrawList& RenderService::buildDrawList() {
  DrawList& list = _drawList;
  list.instances.clear();
  list.opaque.clear();
  list.transparent.clear();
  list.shadows.clear();
  list.culled = 0;
  _items.clear();
  Camera* camera = mainCamera();
  if (!camera) return list;

  const Mat4 viewProjection = camera->projectionMatrix() * camera->viewMatrix();
  // Frustum planes (inward normals) from the combined matrix; a sphere wholly outside one is not drawn.
  const Mat4 m = glm::transpose(viewProjection);
  const Vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  float planeLengths[6];
  for (int i = 0; i < 6; ++i) planeLengths[i] = glm::length(Vec3(planes[i]));
  const Vec3 eye = camera->transform().position();
  const Vec3 forward = camera->transform().forward();

  for (MeshRenderer* r : _renderers) {
    MeshFilter* filter = r->filter();
    const Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
    if (!mesh || mesh->triangles().empty()) continue;
    const Mat4& model = r->transform().localToWorld();
    const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const Vec3 center = TransformPoint(model, mesh->boundsCenter());
    const float radius = mesh->boundsRadius() * scale;
    bool outside = false;
    for (int i = 0; i < 6 && !outside; ++i)
      outside = glm::dot(Vec3(planes[i]), center) + planes[i].w < -radius * planeLengths[i];
    if (outside) {
      list.culled++;
      continue;
    }
    _items.push_back({stateOf(r->material), mesh, glm::dot(center - eye, forward), {model, r->material.color},
                      r->material});
  }

  // Opaque: grouped by state, then mesh, into instanced batches. Transparent: far to near, merging neighbours.
  auto firstTransparent = std::stable_partition(_items.begin(), _items.end(),
                                                [](const SortItem& i) { return !i.material.transparent; });
  std::stable_sort(_items.begin(), firstTransparent, [](const SortItem& a, const SortItem& b) {
    return a.state != b.state ? a.state < b.state : std::less<const Mesh*>()(a.mesh, b.mesh);
  });
  std::stable_sort(firstTransparent, _items.end(), [](const SortItem& a, const SortItem& b) { return a.depth > b.depth; });
  for (auto it = _items.begin(); it != _items.end(); ++it) {
    auto& batches = it->material.transparent ? list.transparent : list.opaque;
    if (batches.empty() || batches.back().mesh != it->mesh || stateOf(batches.back().material) != it->state)
      batches.push_back({it->mesh, it->material, int(list.instances.size()), 0});
    batches.back().instanceCount++;
    list.instances.push_back(it->instance);
  }

  for (BlobShadow* s : _shadows) {
    const Vec3 at = s->transform().position() + s->offset;
    Vec3 point = at, normal = kUp;
    if (_groundProbe && !_groundProbe(at + kUp * 0.1f, s->maxHeight + 0.1f, point, normal)) continue;
    const float t = s->maxHeight > 0 ? Clamp01(glm::dot(at - point, normal) / s->maxHeight) : 0;
    const float alpha = Clamp01(s->opacity) * (1 - t);
    if (alpha <= 0) continue;
    const float radius = s->radius * (1 - 0.35f * t);  // higher up, smaller and fainter
    const Mat4 model = TRS(point + normal * 0.02f, FromToRotation(kUp, normal), Vec3(radius, 1, radius));
    list.shadows.push_back({model, Color(0, 0, 0, alpha)});
  }
  return list;
}

void RenderService::render() {
  _stats = {};
  _overlay.clear();
  if (_gpu) {
    const DrawList& list = buildDrawList();
    _stats.culled = list.culled;
    SceneView view;
    Camera* camera = mainCamera();
    if (camera) {
      view.view = camera->viewMatrix();
      view.projection = camera->projectionMatrix();
      view.cameraPosition = camera->transform().position();
      view.environment = environment();
      const Sun light = sun();
      view.lightDirection = light.direction;
      view.lightColor = light.color;
    }
    _gpu->beginFrame(_window->width(), _window->height());
    _gpu->drawScene(camera ? &view : nullptr, list, _stats);
  }
  runOverlayPasses();
  if (_gpu) {
    _gpu->drawOverlay(_overlay, _stats);
    _passesWalked = _afterPasses;  // a pass may add or remove passes
    for (const OverlayPass& p : _passesWalked) p.run();
    _gpu->endFrame();
    _window->present();
  }
}

bool RenderService::SaveScreenshot(const std::string& path, std::string* error) const {
  std::vector<unsigned char> pixels;
  int width = 0, height = 0;
  if (!_gpu || !_gpu->readPixels(pixels, width, height)) {
    if (error) *error = "no frame to save to " + path + ": screenshots need a window and at least one rendered frame";
    return false;
  }
  return WritePng(path, width, height, pixels.data(), error);
}

bool SaveScreenshot(const std::string& path, std::string* error) {
  const World* world = World::current();
  const RenderService* rs = world ? world->findService<RenderService>() : nullptr;
  if (!rs) {
    if (error) *error = "no frame to save to " + path + ": nothing has been rendered";
    return false;
  }
  return rs->SaveScreenshot(path, error);
}

}  // namespace lb
