#include "presentation/trail.hpp"

#include "platform/core/world.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_service.hpp"

#include <algorithm>

namespace lb {

namespace {
// About one sample per frame of the window: room for 0.2 s at 240 frames a second before the list grows.
constexpr size_t kReservedPoints = 64;
// Curve samples per segment: three per interval between two samples.
constexpr int kQuadraticSamples = 6;
constexpr int kCubicSamples = 9;
}  // namespace

LB_REGISTER_COMPONENT(Trail) {
  type.field("Height", &Trail::Height);
  type.field("MaxTime", &Trail::MaxTime);
  type.field("FadeSpeed", &Trail::FadeSpeed);
  type.state("_points", &Trail::_points);  // oldest first
  type.state("_fade", &Trail::_fade);
  type.state("_fadeTarget", &Trail::_fadeTarget);
  type.method<&Trail::Show>("Show");
  type.method<&Trail::Hide>("Hide");
}

LB_DESCRIBE_RECORD(TrailPoint, r) {
  r.field("Position", &TrailPoint::Position);
  r.field("Up", &TrailPoint::Up);
  r.field("Time", &TrailPoint::Time);
}

void Trail::Show() { _fadeTarget = 1; }

void Trail::Hide() { _fadeTarget = 0; }

void Trail::SetMaterialOverride(const Material* material) {
  auto* renderer = GetComponent<MeshRenderer>();
  if (!renderer) return;
  if (!_hasDefaultMaterial) {
    _defaultMaterial = renderer->material;
    _hasDefaultMaterial = true;
  }
  renderer->material = material ? *material : _defaultMaterial;
}

void Trail::Awake() {
  _points.reserve(kReservedPoints);
  const size_t curveSamples = 3 * (kReservedPoints - 1);
  _vertices.resize(2 * curveSamples);
  _colors.resize(2 * curveSamples);
  _uv.resize(2 * curveSamples);
  _triangles.resize(6 * curveSamples);
  // The mesh's own arrays take that size once now, so that a ribbon growing in play copies into room it has.
  if ((_meshFilter = GetComponent<MeshFilter>())) {
    Mesh& mesh = _meshFilter->mesh();
    mesh.SetVertices(_vertices);
    mesh.SetColors(_colors);
    mesh.SetUVs(_uv);
    mesh.SetTriangles(_triangles);
    mesh.Clear();
    _meshHolds = false;
  }
}

void Trail::Update() {
  const float now = time().realtimeSinceStartup();
  const float dt = time().deltaTime();
  if (_fade < _fadeTarget) _fade = std::min(_fade + dt * FadeSpeed, _fadeTarget);
  else _fade = std::max(_fade - dt * FadeSpeed, _fadeTarget);

  if (_fade > kEpsilon) _points.emplace_back(transform().position(), transform().up(), now);
  expire(now);

  // The ribbon is only ever seen: a run without a window keeps the samples and makes no mesh.
  if (const auto* render = world().findService<RenderService>(); render && render->headless()) return;
  if (!_meshFilter) _meshFilter = GetComponent<MeshFilter>();
  if (!_meshFilter) return;
  const bool ribbon = _points.size() >= 3;
  if (!ribbon && !_meshHolds) return;  // empty, and stays so: the mesh is not touched
  Mesh& mesh = _meshFilter->mesh();
  mesh.Clear();
  _meshHolds = ribbon;
  if (ribbon) buildMesh(mesh, now);
}

void Trail::expire(float now) {
  std::erase_if(_points, [&](const TrailPoint& p) { return now - p.Time > MaxTime; });
}

void Trail::buildMesh(Mesh& mesh, float now) {
  const int n = static_cast<int>(_points.size());
  const int curveSamples = 3 * (n - 1);
  _vertices.resize(2 * curveSamples);
  _colors.resize(2 * curveSamples);
  _uv.resize(2 * curveSamples);
  _triangles.resize(18 * n - 24);

  // Samples all taken at one instant would make every age fraction 0 / 0: the ribbon then reads as all new.
  const float span = now - point(n - 1).Time;
  const float ageScale = span > 0 ? 1 / span : 0;
  // The mesh lives in the object's space, so the ribbon stays where it was drawn while the object moves on.
  const Mat4 toLocal = transform().worldToLocal();
  const auto local = [&](Vec3 p) { return Vec3(toLocal * Vec4(p, 1)); };

  int k = 0;
  for (int e = 0; e < n - 1;) {
    const int remaining = n - e;
    const bool quadratic = remaining == 3 || remaining == 5;
    const int steps = quadratic ? kQuadraticSamples : kCubicSamples;
    for (int i = 0; i < steps; ++i, ++k) {
      const float s = static_cast<float>(i) / static_cast<float>(steps);
      const float r = 1 - s;
      float w[4];
      if (quadratic) {
        w[0] = r * r, w[1] = 2 * s * r, w[2] = s * s, w[3] = 0;
      } else {
        w[0] = r * r * r, w[1] = 3 * s * r * r, w[2] = 3 * s * s * r, w[3] = s * s * s;
      }
      Vec3 c(0), d(0);
      float t = 0;
      for (int j = 0; j < (quadratic ? 3 : 4); ++j) {
        const TrailPoint& p = point(e + j);
        c += p.Position * w[j];
        d += p.Up * w[j];
        t += p.Time * w[j];
      }
      d = Normalized(d);
      const float u = (now - t) * ageScale;
      const float alpha = _fade * (1 - _fade * std::clamp(1 - u, 0.0f, 1.0f));
      const Color colour(1, 1, 1, alpha);
      const float along = std::clamp(u, 0.0f, 1.0f);
      _vertices[2 * k] = local(c);
      _vertices[2 * k + 1] = local(c + d * Height);
      _uv[2 * k] = Vec2(along, 0);
      _uv[2 * k + 1] = Vec2(along, 1);
      _colors[2 * k] = colour;
      _colors[2 * k + 1] = colour;
    }
    e += quadratic ? 2 : 3;
  }

  const int quads = static_cast<int>(_triangles.size()) / 6;
  for (int q = 0; q < quads; ++q) {
    int* tri = &_triangles[6 * q];
    tri[0] = 2 * q, tri[1] = 2 * q + 1, tri[2] = 2 * q + 2;
    tri[3] = 2 * q + 2, tri[4] = 2 * q + 1, tri[5] = 2 * q + 3;
  }

  mesh.SetVertices(_vertices);
  mesh.SetColors(_colors);
  mesh.SetUVs(_uv);
  mesh.SetTriangles(_triangles);
}

}  // namespace lb
