#include "platform/render/shaders.hpp"

namespace lb::shaders {

namespace {

// Colours arrive as designers pick them (sRGB); lighting and fog run in linear space and the result is encoded
// back. A gamma of 2 (a square and a square root) is close to the exact curve and far cheaper per pixel on a
// software rasteriser than a power.
#define LB_GLSL_GAMMA                                           \
  "vec3 toLinear(vec3 c) { return c * c; }\n"                   \
  "vec3 toSrgb(vec3 c) { return sqrt(max(c, 0.0)); }\n"

// Per instance: the model matrix in attributes 3..6 (the colour follows in 7).
#define LB_GLSL_INSTANCE_MODEL                                                         \
  "layout(location = 3) in vec4 iModel0;\n"                                            \
  "layout(location = 4) in vec4 iModel1;\n"                                            \
  "layout(location = 5) in vec4 iModel2;\n"                                            \
  "layout(location = 6) in vec4 iModel3;\n"                                            \
  "mat4 instanceModel() { return mat4(iModel0, iModel1, iModel2, iModel3); }\n"

const char* kMeshVertex = R"(precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
layout(location = 7) in vec4 iColor;
)" LB_GLSL_INSTANCE_MODEL R"(
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUV;
)" LB_GLSL_GAMMA R"(
void main() {
  vec4 world = instanceModel() * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vec4 c = aColor * iColor;
  vColor = vec4(toLinear(c.rgb), c.a);
  vUV = aUV;
  gl_Position = uViewProjection * world;
}
)";

// Faces are lit flat: the normal comes from the screen-space derivatives of the world position, turned toward
// the camera, so meshes need no normals and back faces of two-sided materials light like front faces.
// Shadows: the position is pushed along that normal by about a texel before the shadow map is read (no acne on
// faces at a grazing sun, no gap where a box meets the ground), then four filtered taps soften the edge.
const char* kMeshFragment = R"(precision highp float;
precision highp int;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec4 vColor;
in vec2 vUV;
uniform vec3 uCamera;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;      // linear, times the intensity
uniform vec3 uAmbientSky;      // linear, times the ambient strength
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;        // linear
uniform vec3 uFog;             // start, end, max opacity
uniform int uLit;
uniform int uFogOn;
uniform int uDisc;
uniform int uShadowOn;
uniform mat4 uShadowMatrix;    // world to shadow-map texture space
uniform vec4 uShadow;          // texel size (uv), normal offset (world), strength, distance where it is gone
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;
)" LB_GLSL_GAMMA R"(
float sunVisibility(vec3 n, float facing) {
  vec3 p = vWorld + n * uShadow.y * (1.5 - facing);
  vec3 s = (uShadowMatrix * vec4(p, 1.0)).xyz;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  float t = uShadow.x;
  float lit = texture(uShadowMap, vec3(s.xy + vec2(-0.6, -0.6) * t, s.z))
            + texture(uShadowMap, vec3(s.xy + vec2(0.6, -0.6) * t, s.z))
            + texture(uShadowMap, vec3(s.xy + vec2(-0.6, 0.6) * t, s.z))
            + texture(uShadowMap, vec3(s.xy + vec2(0.6, 0.6) * t, s.z));
  float fade = smoothstep(uShadow.w * 0.8, uShadow.w, length(vWorld - uCamera));
  return mix(1.0 - uShadow.z * (1.0 - lit * 0.25), 1.0, fade);
}
void main() {
  vec4 c = vColor;
  if (uDisc == 1) c.a *= 1.0 - smoothstep(0.5, 1.0, length(vUV * 2.0 - 1.0));
  if (uLit == 1) {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(n, uCamera - vWorld) < 0.0) n = -n;
    float facing = max(dot(n, -uLightDirection), 0.0);
    float sun = facing;
    if (uShadowOn == 1 && facing > 0.0) sun *= sunVisibility(n, facing);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    c.rgb *= ambient + uLightColor * sun;
  }
  if (uFogOn == 1) {
    float d = length(vWorld - uCamera);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) * uFog.z;
    c.rgb = mix(c.rgb, uFogColor, f);
  }
  fragColor = vec4(toSrgb(c.rgb), c.a);
}
)";

const char* kShadowVertex = R"(precision highp float;
layout(location = 0) in vec3 aPosition;
)" LB_GLSL_INSTANCE_MODEL R"(
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * instanceModel() * vec4(aPosition, 1.0); }
)";

const char* kShadowFragment = R"(precision highp float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// One triangle that covers the screen; vNdc runs -1..1 across it.
const char* kFullScreenVertex = R"(precision highp float;
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kSkyFragment = R"(precision highp float;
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

// A compact FXAA: find the edge direction from the luma of the four diagonal neighbours and blend along it.
const char* kFxaaFragment = R"(precision highp float;
in vec2 vNdc;
uniform sampler2D uImage;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec2 uv = vNdc * 0.5 + 0.5;
  vec3 m = texture(uImage, uv).rgb;
  float lm = luma(m);
  float nw = luma(texture(uImage, uv + vec2(-1.0, -1.0) * uTexel).rgb);
  float ne = luma(texture(uImage, uv + vec2(1.0, -1.0) * uTexel).rgb);
  float sw = luma(texture(uImage, uv + vec2(-1.0, 1.0) * uTexel).rgb);
  float se = luma(texture(uImage, uv + vec2(1.0, 1.0) * uTexel).rgb);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.0312, hi * 0.125)) { fragColor = vec4(m, 1.0); return; }
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 0.0078125);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (texture(uImage, uv - dir / 6.0).rgb + texture(uImage, uv + dir / 6.0).rgb);
  vec3 b = 0.5 * a + 0.25 * (texture(uImage, uv - dir * 0.5).rgb + texture(uImage, uv + dir * 0.5).rgb);
  float lb = luma(b);
  fragColor = vec4((lb < lo || lb > hi) ? a : b, 1.0);
}
)";

const char* kOverlayVertex = R"(precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalfSize;
layout(location = 5) in vec2 aShape;  // corner radius, mode (0 shape, 1 text)
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec2 vLocal;
out vec2 vHalfSize;
out vec2 vShape;
void main() {
  vUV = aUV;
  vColor = aColor;
  vLocal = aLocal;
  vHalfSize = aHalfSize;
  vShape = aShape;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(precision highp float;
precision mediump sampler2D;
in vec2 vUV;
in vec4 vColor;
in vec2 vLocal;
in vec2 vHalfSize;
in vec2 vShape;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  float a;
  if (vShape.y > 0.5) {
    a = texture(uAtlas, vUV).r;
  } else {
    float r = vShape.x;
    vec2 q = abs(vLocal) - (vHalfSize - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    a = clamp(0.5 - d, 0.0, 1.0);
  }
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

#undef LB_GLSL_GAMMA
#undef LB_GLSL_INSTANCE_MODEL

}  // namespace

const Program kMesh{"mesh", kMeshVertex, kMeshFragment};
const Program kShadowDepth{"shadow depth", kShadowVertex, kShadowFragment};
const Program kSky{"sky", kFullScreenVertex, kSkyFragment};
const Program kFxaa{"fxaa", kFullScreenVertex, kFxaaFragment};
const Program kOverlay{"overlay", kOverlayVertex, kOverlayFragment};

std::span<const Program* const> All() {
  static const Program* const all[] = {&kMesh, &kShadowDepth, &kSky, &kFxaa, &kOverlay};
  return all;
}

}  // namespace lb::shaders
