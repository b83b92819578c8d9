/*
 * Turns the registered components into one frame's draw list and drives the window, GPU renderer
 * and overlay passes that show it. Components register raw pointers through `add` and must take
 * them out with `remove` before they die. `buildDrawList` first sets the frustum planes, eye,
 * forward axis and shadow fit that `gather` reads, then culls, sorts and batches. The draw and
 * work lists are members that are cleared between frames, so their storage is reused.
 */
#include "platform/render/render_service.hpp"

#include "platform/core/finite_guard.hpp"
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

// Packs the flags into one key that can be sorted and compared: lit and two-sided without fog
// gives 1 + 2 = 3. Transparency is left out because the draw list splits on it separately.
uint32_t stateOf(const Material& m) { return (m.lit ? 1u : 0u) | (m.twoSided ? 2u : 0u) | (m.fog ? 4u : 0u); }

// Keeps the order of what remains, which matters: `mainCamera` and `sun` go by the earliest entry,
// `environment` by the latest.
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
  // When a window is already open, its GPU renderer must go before the assignment below destroys
  // that window.
  _gpu.reset();
  _window = Window::Open(options, error);
  if (!_window) return false;
  _gpu = GpuRenderer::Create(_antiAliasing ? options.antialiasing : 0, error);
  if (!_gpu) {
    if (error) *error = "cannot draw: " + *error + " — run with --headless to play without a window";
    _window.reset();
    return false;
  }
  return true;
}

void RenderService::setAntiAliasing(bool on) {
  _antiAliasing = on;
  if (_gpu) _gpu->setAntiAliasing(on);
}

AntiAliasing RenderService::antiAliasingMethod() const { return _gpu ? _gpu->antiAliasing() : AntiAliasing::Off; }

int RenderService::addOverlayPass(int order, std::function<void()> pass) {
  // Both pass lists take ids from this counter, so an id given to the wrong remove function
  // matches nothing.
  const int id = _nextPassId++;
  // Finds the first pass with a greater order: a new 5 among 0, 5, 9 goes between 5 and 9, which
  // keeps ties in the order added.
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
  // Reached with the flag unset when there are no passes or all are ordered below the hooks; the
  // hooks still run once per frame.
  if (!guiDone) _world.runGuiHooks();
}

const EnvironmentSettings& RenderService::environment() const {
  // Static, so the returned reference stays valid after the call.
  static const EnvironmentSettings kDefaults;
  return _environments.empty() ? kDefaults : _environments.back()->settings();
}

RenderService::Sun RenderService::sun() const {
  // A `Light` counts only while no environment is registered; with neither, the default settings
  // supply the sun.
  if (_environments.empty() && !_lights.empty()) {
    const Light* light = _lights.front();
    return {light->direction(), light->color, Clamp(light->intensity, 0, 8)};
  }
  const EnvironmentSettings& env = environment();
  return {env.sunDirection(), env.sunColor, Clamp(env.sunIntensity, 0, 8)};
}

Camera* RenderService::mainCamera() const {
  // The earliest registered camera that passes all three tests wins, so a second tagged camera
  // takes over only when the first is disabled or destroyed.
  for (Camera* c : _cameras)
    if (c->gameObject().CompareTag("MainCamera") && c->isActiveAndEnabled() && !c->gameObject().isDestroyed())
      return c;
  return nullptr;
}

void RenderService::add(Camera* c) { _cameras.push_back(c); }
void RenderService::remove(Camera* c) { removeFrom(_cameras, c); }
void RenderService::ReserveRenderers() {
  size_t count = 0;
  _world.ForEachObject([&](const GameObject& o) {
    for (const auto& c : o.components()) count += dynamic_cast<const MeshRenderer*>(c.get()) != nullptr;
  });
  if (_renderers.capacity() < count) _renderers.reserve(count);
}

void RenderService::add(MeshRenderer* r) {
  // Remembers the index so that `remove` need not search the list.
  r->_serviceSlot = _renderers.size();
  _renderers.push_back(r);
}
// Swap-and-pop (effects come and go all the time; the draw list sorts what it draws anyway).
void RenderService::remove(MeshRenderer* r) {
  // Static chunks are asked first, since a renderer they hold is not in `_renderers`.
  if (_statics.remove(r)) return;
  size_t slot = r->_serviceSlot;
  // The slot may be stale or still its default 0, so the pointer must match too; removing a
  // renderer that is not listed does nothing.
  if (slot >= _renderers.size() || _renderers[slot] != r) return;
  // Removing A from A, B, C puts C in slot 0 and leaves C, B. For the last entry this assigns it
  // to itself before the pop.
  _renderers[slot] = _renderers.back();
  _renderers[slot]->_serviceSlot = slot;
  _renderers.pop_back();
}

void RenderService::add(BlobShadow* s) { _shadows.push_back(s); }
void RenderService::remove(BlobShadow* s) { removeFrom(_shadows, s); }
void RenderService::add(Light* l) { _lights.push_back(l); }
void RenderService::remove(Light* l) { removeFrom(_lights, l); }
void RenderService::add(Environment* e) {
  // Adding an environment again moves it to the back, making it the current one without a
  // duplicate entry.
  removeFrom(_environments, e);
  _environments.push_back(e);
}
void RenderService::remove(Environment* e) { removeFrom(_environments, e); }

void RenderService::gather(DrawList& list, const Mesh* mesh, const Mat4& model, Color color,
                           const Material& material) {
  // The largest axis scale keeps the sphere around the mesh under uneven scaling: radius 0.5
  // scaled by (1, 3, 2) becomes 1.5.
  const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  const Vec3 center = TransformPoint(model, mesh->boundsCenter());
  const float radius = mesh->boundsRadius() * scale;
  bool outside = false;
  // The planes are not normalized, so the radius is multiplied by the plane's length instead of
  // dividing the distance by it.
  for (int i = 0; i < 6 && !outside; ++i)
    outside = glm::dot(Vec3(_planes[i]), center) + _planes[i].w < -radius * _planeLengths[i];
  const DrawInstance instance{model, color};
  if (outside) list.culled++;
  else _items.push_back({stateOf(material), mesh, glm::dot(center - _eye, _forward), instance, material});
  // Tested apart from the view: an object behind the camera can still throw its shadow into the
  // picture.
  if (list.sunShadows && !material.transparent && list.shadow.reaches(center, radius))
    _casterItems.push_back({mesh, instance});
}

const DrawList& RenderService::buildDrawList() {
  DrawList& list = _drawList;
  list.instances.clear();
  list.opaque.clear();
  list.transparent.clear();
  list.shadows.clear();
  list.casters.clear();
  list.culled = 0;
  _items.clear();
  _casterItems.clear();
  Camera* camera = mainCamera();
  if (!camera) return list;
  // Must come before the loop over `_renderers`, because renderers that join a chunk are drawn
  // through it instead.
  _statics.update(_renderers);

  const Mat4 viewProjection = camera->projectionMatrix() * camera->viewMatrix();
  // Frustum planes (inward normals) from the combined matrix; a sphere wholly outside one is not drawn.
  const Mat4 m = glm::transpose(viewProjection);
  // After the transpose, m[i] is row i of the matrix. A point is inside when its clip x, y and z
  // lie between -w and w, and each bound gives row 3 plus or minus another row.
  const Vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (int i = 0; i < 6; ++i) {
    _planes[i] = planes[i];
    _planeLengths[i] = glm::length(Vec3(planes[i]));
  }
  _eye = camera->transform().position();
  _forward = camera->transform().forward();
  const EnvironmentSettings& env = environment();
  list.sunShadows = _sunShadows && env.shadows == ShadowMode::Sun && env.shadowDistance > 0;
  // The shadow range stops at the far clip plane: a shadow distance of 80 with a far plane at 50
  // uses 50.
  if (list.sunShadows)
    list.shadow = FitShadow(_eye, _forward, camera->fieldOfView, camera->aspect(),
                            std::min(env.shadowDistance, camera->farClipPlane), sun().direction,
                            GpuRenderer::kShadowResolution);

  for (MeshRenderer* r : _renderers) {
    MeshFilter* filter = r->filter();
    if (!filter) continue;
    Mat4 local;
    Color tint;
    const Mesh* mesh = filter->instancedMesh(local, tint);
    if (!mesh || mesh->triangles().empty()) continue;
    KeepFinite(r->transform());
    const Color c = r->material.color;
    // The tint scales red, green and blue only; alpha comes from the material alone.
    gather(list, mesh, r->transform().localToWorld() * local, Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a),
           r->material);
  }
  // Chunks go in with an identity matrix and white, so their vertices are taken as world
  // coordinates.
  for (const StaticBatches::Chunk& chunk : _statics.chunks())
    if (!chunk.mesh->triangles().empty()) gather(list, chunk.mesh.get(), Mat4(1), Color(1), chunk.material);

  // Opaque: grouped by state, then mesh, into instanced batches. Transparent: far to near, merging neighbours.
  auto firstTransparent = std::stable_partition(_items.begin(), _items.end(),
                                                [](const SortItem& i) { return !i.material.transparent; });
  // `std::less` gives unrelated pointers a consistent order, which a plain `<` does not promise.
  std::stable_sort(_items.begin(), firstTransparent, [](const SortItem& a, const SortItem& b) {
    return a.state != b.state ? a.state < b.state : std::less<const Mesh*>()(a.mesh, b.mesh);
  });
  std::stable_sort(firstTransparent, _items.end(), [](const SortItem& a, const SortItem& b) { return a.depth > b.depth; });
  // Instances are appended in sorted order, so each batch is one contiguous range: meshes A, A, B
  // of one state give A with first 0, count 2, and B with first 2, count 1. Transparent A, B, A
  // stays three batches, because joining the two As would break the depth order.
  for (auto it = _items.begin(); it != _items.end(); ++it) {
    auto& batches = it->material.transparent ? list.transparent : list.opaque;
    if (batches.empty() || batches.back().mesh != it->mesh || stateOf(batches.back().material) != it->state)
      batches.push_back({it->mesh, it->material, int(list.instances.size()), 0});
    batches.back().instanceCount++;
    list.instances.push_back(it->instance);
  }
  // Shadow casters: depth only, so every state of one mesh goes into one batch.
  std::stable_sort(_casterItems.begin(), _casterItems.end(),
                   [](const CasterItem& a, const CasterItem& b) { return std::less<const Mesh*>()(a.mesh, b.mesh); });
  // Caster instances follow the visible ones in the same array, so after 3 visible instances the
  // first caster batch starts at 3. An object that is both seen and casting is stored twice.
  for (const CasterItem& c : _casterItems) {
    if (list.casters.empty() || list.casters.back().mesh != c.mesh)
      list.casters.push_back({c.mesh, Material(), int(list.instances.size()), 0});
    list.casters.back().instanceCount++;
    list.instances.push_back(c.instance);
  }

  // With sun shadows, blob shadows stay as a faint contact mark.
  const float blobOpacity = list.sunShadows ? Clamp01(env.sunBlobOpacity) : 1;
  for (BlobShadow* s : _shadows) {
    const Vec3 at = s->transform().position() + s->offset;
    Vec3 point = at, normal = kUp;
    // The probe starts 0.1 higher so that an object standing exactly on the ground still finds it,
    // and reaches 0.1 further to make up for that. No hit means no shadow; without a probe,
    // `point` stays at the object's own height.
    if (_groundProbe && !_groundProbe(at + kUp * 0.1f, s->maxHeight + 0.1f, point, normal)) continue;
    // Runs from 0 on the ground to 1 at `maxHeight`; a zero height gives 0 rather than a division
    // by zero.
    const float t = s->maxHeight > 0 ? Clamp01(glm::dot(at - point, normal) / s->maxHeight) : 0;
    // With `maxHeight` 4, height 2, opacity 0.6 and no sun shadows, t is 0.5 and alpha 0.3; the
    // radius below shrinks to 0.825 of its size.
    const float alpha = Clamp01(s->opacity) * blobOpacity * (1 - t);
    if (alpha <= 0) continue;
    const float radius = s->radius * (1 - 0.35f * t);  // higher up, smaller and fainter
    // Lifted slightly along the normal so that the disc does not flicker against the ground it
    // lies on.
    const Mat4 model = TRS(point + normal * 0.02f, FromToRotation(kUp, normal), Vec3(radius, 1, radius));
    list.shadows.push_back({model, Color(0, 0, 0, alpha)});
  }
  return list;
}

void RenderService::render() {
  _stats = {};
  _overlay.clear();
  if (_headless) return;  // nothing will ever show what would be drawn
  if (_gpu) {
    // Refers to `_drawList`, so it must not be rebuilt before `drawScene` has used it.
    const DrawList& list = buildDrawList();
    _stats.culled = list.culled;
    _stats.staticPieces = int(_statics.pieceCount());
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
      view.lightIntensity = light.intensity;
    }
    _gpu->beginFrame(_window->width(), _window->height());
    _gpu->drawScene(camera ? &view : nullptr, list, _stats);
  }
  // Runs without a GPU renderer too, so a windowless world not marked headless still fills its
  // overlay.
  runOverlayPasses();
  if (_gpu) {
    _gpu->drawOverlay(_overlay, _stats);
    // Reuses the copy buffer, which is free again once `runOverlayPasses` has returned.
    _passesWalked = _afterPasses;  // a pass may add or remove passes
    for (const OverlayPass& p : _passesWalked) p.run();
    _gpu->endFrame();
    _window->present();
  }
}

bool RenderService::SaveScreenshot(const std::string& path, std::string* error) const {
  std::vector<unsigned char> pixels;
  int width = 0, height = 0;
  // The image size comes from the pixels read back, not from the window.
  if (!_gpu || !_gpu->readPixels(pixels, width, height)) {
    if (error) *error = "no frame to save to " + path + ": screenshots need a window and at least one rendered frame";
    return false;
  }
  return WritePng(path, width, height, pixels.data(), error);
}

bool SaveScreenshot(const std::string& path, std::string* error) {
  const World* world = World::current();
  // A missing world and a world without this service end in the same error.
  const RenderService* rs = world ? world->findService<RenderService>() : nullptr;
  if (!rs) {
    if (error) *error = "no frame to save to " + path + ": nothing has been rendered";
    return false;
  }
  return rs->SaveScreenshot(path, error);
}

}  // namespace lb
