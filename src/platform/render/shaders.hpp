#pragma once
// Every GLSL shader of the renderer, written without a version line so that the same text compiles as desktop
// GLSL 3.30 and as GLSL ES 3.00 (WebGL 2): precision qualifiers present, nothing desktop-only. The version line
// is added in one place, `gl::buildProgram`, from `kGlslVersion`.

#include <span>

namespace lb::shaders {

/// What a browser build puts before every shader.
inline constexpr const char* kGlslEsVersion = "#version 300 es\n";
/// The line put before every shader on this platform.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslVersion = kGlslEsVersion;
#else
inline constexpr const char* kGlslVersion = "#version 330 core\n";
#endif

struct Program {
  const char* name;
  const char* vertex;
  const char* fragment;
};

/// Lit, fogged, shadowed meshes drawn in instanced batches.
extern const Program kMesh;
/// Depth only, into the sun's shadow map.
extern const Program kShadowDepth;
/// The sky gradient on a full-screen triangle.
extern const Program kSky;
/// Fast approximate anti-aliasing of the 3D image, where multisampling is not offered.
extern const Program kFxaa;
/// Rounded rects, circles and text of the 2D overlay.
extern const Program kOverlay;

/// All of the above (for the compile check of the tests).
std::span<const Program* const> All();

}  // namespace lb::shaders
