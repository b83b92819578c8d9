#pragma once
// The GL side of the renderer: an offscreen frame (kept for screenshots, then shown), the sky, instanced mesh
// batches, blob shadows and the overlay. Internal to render/: everything else talks to `RenderService`.

#include "platform/render/environment.hpp"
#include "platform/render/gl.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/overlay.hpp"
#include "platform/render/window.hpp"

#include <memory>
#include <string>
#include <vector>

namespace lb {

struct DrawList;
struct DrawBatch;
struct RenderStats;

/// What the camera and the scene's light and sky say for one frame.
struct SceneView {
  Mat4 view{1}, projection{1};
  Vec3 cameraPosition{0};
  Vec3 lightDirection{0, -1, 0};  ///< the way light travels
  Color lightColor{1};            ///< as picked (sRGB)
  float lightIntensity = 1;
  EnvironmentSettings environment;
};

class GpuRenderer {
 public:
  /// Needs a current OpenGL 3.3 context; nullptr and a message when shaders or the font cannot be set up.
  /// `samples` > 1 draws multisampled (clamped to what the driver offers) and resolves for display; where the
  /// driver offers fewer than 4 samples, FXAA smooths the 3D image instead. 0 or 1: no anti-aliasing.
  static std::unique_ptr<GpuRenderer> Create(int samples, std::string* error);
  ~GpuRenderer();

  /// Turns anti-aliasing (multisampling or FXAA, as `Create` chose) on or off from the next frame.
  void setAntiAliasing(bool on);
  /// What smooths edges from the next frame on.
  AntiAliasing antiAliasing() const { return _aaOn ? _smoothing : AntiAliasing::Off; }
  /// Side of the sun's shadow map in texels.
  static constexpr int kShadowResolution = 1024;

  /// Binds the offscreen frame at this size (pixels) and deletes GPU copies of destroyed meshes.
  void beginFrame(int width, int height);
  /// Sky, then the batches, shadows and transparent batches. Without a camera only a dark clear.
  void drawScene(const SceneView* view, const DrawList& list, RenderStats& stats);
  void drawOverlay(const Overlay& overlay, RenderStats& stats);
  /// Copies the frame to the window's framebuffer (the caller presents it).
  void endFrame();
  /// The last frame's pixels, RGBA, rows bottom to top. False before the first frame.
  bool readPixels(std::vector<unsigned char>& rgba, int& width, int& height) const;

 private:
  GpuRenderer() = default;
  bool init(std::string* error);
  bool initScene(std::string* error);
  bool initOverlay(const class Font& font, std::string* error);
  void upload(const Mesh& mesh);
  void drawBatches(const std::vector<DrawBatch>& batches, const DrawList& list, RenderStats& stats);
  void drawShadowMap(const DrawList& list, RenderStats& stats);
  void allocateFrame();
  /// Where the 3D image is drawn this frame.
  GLuint sceneTarget() const;
  void bindInstances(size_t firstInstance);
  void pushOverlayQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color, Vec2 center, Vec2 halfSize,
                       float radius, float mode);

  struct OverlayVertex {
    Vec2 position, uv;
    Color color;
    Vec2 local, halfSize;
    float radius, mode;
  };

  // Drawing goes to the multisampled frame when there is one, and is resolved into `_fbo`, which screenshots
  // read and which is copied to the window. With FXAA the 3D image goes to `_fxaaFbo` and is filtered into
  // `_fbo` before the overlay is drawn there.
  GLuint _fbo = 0, _colorBuffer = 0, _depthBuffer = 0;
  GLuint _msaaFbo = 0, _msaaColor = 0, _msaaDepth = 0;
  GLuint _fxaaFbo = 0, _fxaaColor = 0, _fxaaDepth = 0;
  GLuint _shadowFbo = 0, _shadowTexture = 0;
  int _samples = 0;
  bool _aaOn = true;
  AntiAliasing _smoothing = AntiAliasing::Off, _allocated = AntiAliasing::Off;
  uint32_t _serial = 0;  ///< tells this renderer's GPU copies of meshes from those of an earlier one
  int _width = 0, _height = 0;
  bool _hasFrame = false;
  struct MeshUniforms {
    GLint viewProjection, camera, lightDirection, lightColor, ambientSky, ambientGround, fogColor, fog, lit, fogOn,
        disc, shadowOn, shadowMatrix, shadow, shadowMap;
  };
  struct SkyUniforms {
    GLint inverseViewProjection, camera, skyTop, skyHorizon, skyBottom;
  };
  GLuint _meshProgram = 0, _skyProgram = 0, _overlayProgram = 0, _shadowProgram = 0, _fxaaProgram = 0;
  MeshUniforms _mesh{};
  SkyUniforms _sky{};
  GLint _shadowLightViewProjection = -1, _fxaaTexel = -1;
  GLint _overlayScreen = -1;
  std::vector<float> _vertexScratch;
  GLuint _emptyVao = 0;
  GLuint _instanceBuffer = 0;
  size_t _instanceCapacity = 0;
  GLuint _overlayVao = 0, _overlayBuffer = 0;
  size_t _overlayCapacity = 0;
  GLuint _fontTexture = 0;
  std::vector<OverlayVertex> _overlayVertices;
  std::vector<Mesh::GpuState> _garbage;
  Mesh _shadowQuad;
};

}  // namespace lb
