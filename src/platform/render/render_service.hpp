#pragma once
// The renderer as a world service. One `render()` per frame (frame-order point 7):
//   1. the overlay is cleared — commands emitted before this point in the frame are dropped;
//   2. with a window: still scenery joins static chunks, then the sun's shadow map, sky, opaque meshes (chunks
//      and instanced batches), blob shadows, transparent meshes far to near, all for the main camera (nothing 3D
//      without one), and FXAA of the 3D image where multisampling is not offered;
//   3. overlay passes in ascending order; the immediate-mode GUI hooks (`World::runGuiHooks`) run after the
//      passes ordered below `kGuiHooksOrder` and before the rest (later passes draw on top). The screen UI adds its own pass (`addOverlayPass`) and emits its commands there, not in
//      its service's `render()`, which may run before this one;
//   4. with a window: the overlay commands are drawn in the order emitted, then the after-overlay passes (developer
//      tools drawing with the GPU), and the frame is kept for screenshots and presented.
// Headless (no window) steps 2 and 4 are skipped: the overlay commands stay readable until the next render.

#include "platform/core/world.hpp"
#include "platform/render/material.hpp"
#include "platform/render/overlay.hpp"
#include "platform/render/shadow_map.hpp"
#include "platform/render/static_batches.hpp"
#include "platform/render/window.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lb {

class BlobShadow;
class Camera;
class Environment;
struct EnvironmentSettings;
class Light;
class Mesh;
class MeshRenderer;
class GpuRenderer;

/// Finds the ground below `origin` within `maxDistance` (solid world only, never characters): true with the hit
/// point and surface normal, false when there is none.
using GroundProbe = std::function<bool(Vec3 origin, float maxDistance, Vec3& point, Vec3& normal)>;

/// One instanced draw: every instance shares the mesh and the material's state; colours ride per instance.
struct DrawBatch {
  const Mesh* mesh = nullptr;
  Material material;     ///< the first instance's; only the state flags matter for the batch
  int firstInstance = 0; ///< into `DrawList::instances`
  int instanceCount = 0;
};

struct DrawInstance {
  Mat4 model{1};
  Color color{1};
};

/// What one frame draws, built by `RenderService::buildDrawList`. Transient: rebuilt every frame.
struct DrawList {
  std::vector<DrawInstance> instances;
  std::vector<DrawBatch> opaque;       ///< grouped by material state, then mesh
  std::vector<DrawBatch> transparent;  ///< far to near
  std::vector<DrawInstance> shadows;   ///< per shadow: a disc of radius 1 on the XZ plane, scaled; alpha = darkness
  std::vector<DrawBatch> casters;      ///< what throws sun shadows (opaque, in or out of view), grouped by mesh
  bool sunShadows = false;             ///< the shadow map is drawn this frame
  ShadowFrame shadow;                  ///< where it lies
  int culled = 0;                      ///< renderers and static chunks outside the view
};

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;
  int triangles = 0;
  int culled = 0;
  int overlayCommands = 0;
  int staticPieces = 0;  ///< renderers drawn as part of a static chunk
};

class RenderService : public WorldService {
 public:
  static constexpr int kGuiHooksOrder = 0;

  explicit RenderService(World& world);
  ~RenderService() override;

  /// Opens a window owned by this service and draws into it from the next render on. False with a message
  /// (what is missing, and that `--headless` runs without a window) when it cannot.
  bool openWindow(const WindowOptions& options, std::string* error);
  /// The open window, or nullptr in headless runs.
  Window* window() const { return _window.get(); }

  /// This frame's 2D overlay. Emit commands from an overlay pass (or `OnGUI`); see the frame order above.
  Overlay& overlay() { return _overlay; }
  const Overlay& overlay() const { return _overlay; }
  /// Adds a function that emits overlay commands every render; ascending `order`, ties in the order added.
  /// Returns an id for `removeOverlayPass`.
  int addOverlayPass(int order, std::function<void()> pass);
  void removeOverlayPass(int id);
  /// Adds a function that draws with the GPU itself after the overlay, just before the frame is kept and
  /// presented (developer tools drawn over the game's HUD); called only with a window, in the order added.
  /// Returns an id for `removeAfterOverlayPass`.
  int addAfterOverlayPass(std::function<void()> pass);
  void removeAfterOverlayPass(int id);

  /// The main camera (see `Camera::main`), or nullptr.
  Camera* mainCamera() const;
  /// The current environment: the most recently enabled `Environment`, or the defaults without one.
  const EnvironmentSettings& environment() const;
  struct Sun {
    Vec3 direction;  ///< the way the light travels, unit length
    Color color;     ///< as picked (sRGB)
    float intensity;
  };
  /// The current environment's sun; in a scene without an environment, the first enabled `Light`.
  Sun sun() const;
  /// How blob shadows find the ground (the physics layer installs a ray cast); empty = at the object's height.
  void setGroundProbe(GroundProbe probe) { _groundProbe = std::move(probe); }

  /// Whether the sun may cast shadows from a shadow map (the settings' switch; the environment also has a say).
  /// Off: blob shadows only.
  void setSunShadows(bool on) { _sunShadows = on; }
  bool sunShadows() const { return _sunShadows; }
  /// Smooth edges (4× multisampling where the driver offers it, FXAA otherwise) or not. Takes effect from the
  /// next frame; before a window opens it sets how the window starts.
  void setAntiAliasing(bool on);
  bool antiAliasing() const { return _antiAliasing; }
  /// What smooths edges in the window's frames (Off headless).
  AntiAliasing antiAliasingMethod() const;

  void render() override;
  /// A run that never opens a window (`--headless`): `render` then builds no draw lists, overlay or UI commands
  /// and runs no OnGUI. Off by default, so tests can read the overlay of a windowless world.
  void setHeadless(bool headless) { _headless = headless; }
  /// Whether this is such a run: what only shows on screen (a trail's ribbon) need not be made.
  bool headless() const { return _headless; }
  /// Makes room in the renderer list for every MeshRenderer in the world, awake or not, so that one waking in
  /// play (a pooled effect) allocates nothing. Runs after every scene load; call it after making many more.
  void ReserveRenderers();
  void sceneLoaded() override { ReserveRenderers(); }

  /// The static batches (scenery merged at load).
  const StaticBatches& staticBatches() const { return _statics; }
  /// Gathers and batches what the main camera sees (render() does this itself; tests and benchmarks call it
  /// headless). Transient: valid until the next call.
  const DrawList& buildDrawList();
  /// Counters of the last rendered frame.
  const RenderStats& stats() const { return _stats; }

  /// Writes the last rendered frame as a PNG. False with a message when there is no frame (headless) or the
  /// file cannot be written.
  bool SaveScreenshot(const std::string& path, std::string* error) const;

  // ---- registration, called by the components ----
  void add(Camera* camera);
  void remove(Camera* camera);
  void add(MeshRenderer* renderer);
  void remove(MeshRenderer* renderer);
  void add(BlobShadow* shadow);
  void remove(BlobShadow* shadow);
  void add(Light* light);
  void remove(Light* light);
  void add(Environment* environment);
  void remove(Environment* environment);

 private:
  struct OverlayPass {
    int id, order;
    std::function<void()> run;
  };
  struct SortItem;
  struct CasterItem {
    const Mesh* mesh;
    DrawInstance instance;
  };
  void runOverlayPasses();
  void gather(DrawList& list, const Mesh* mesh, const Mat4& model, Color color, const Material& material);

  World& _world;
  Overlay _overlay;
  std::vector<OverlayPass> _passes;
  std::vector<OverlayPass> _passesWalked;
  std::vector<OverlayPass> _afterPasses;
  int _nextPassId = 1;
  std::vector<Camera*> _cameras;
  bool _headless = false;
  std::vector<MeshRenderer*> _renderers;  ///< drawn one by one (instanced), not in a static chunk
  StaticBatches _statics;
  std::vector<BlobShadow*> _shadows;
  std::vector<Light*> _lights;
  std::vector<Environment*> _environments;
  GroundProbe _groundProbe;
  DrawList _drawList;
  std::vector<SortItem> _items;
  std::vector<CasterItem> _casterItems;
  Vec4 _planes[6];
  float _planeLengths[6];
  Vec3 _eye{0}, _forward{0, 0, 1};
  bool _sunShadows = true, _antiAliasing = true;
  RenderStats _stats;
  std::unique_ptr<Window> _window;
  std::unique_ptr<GpuRenderer> _gpu;
};

/// The current world's `RenderService::SaveScreenshot`.
bool SaveScreenshot(const std::string& path, std::string* error);
/// Writes RGBA pixels (rows bottom to top, as OpenGL reads them) to a PNG file.
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba, std::string* error);

}  // namespace lb
