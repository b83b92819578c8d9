/*
 * Stores mesh arrays, queues abandoned GPU ids for deletion and builds the procedural shapes. The
 * setters copy their input and end in changed(), which moves the version and marks the bounds
 * stale; the next bounds query recomputes them. Destroying a mesh, or moving another into it,
 * queues its GPU ids until Drain hands them over. Each shape fills a Builder, which turns its
 * triangles outward, and finish() passes the result through the same public setters.
 */
#include "platform/render/mesh.hpp"

#include <algorithm>
#include <cmath>

namespace lb {

namespace {
std::vector<Mesh::GpuState>& garbage() {
  static std::vector<Mesh::GpuState> list;
  return list;
}
}  // namespace

void MeshGpuGarbage::Push(const Mesh::GpuState& state) { garbage().push_back(state); }
// Appends to `out`, so entries already there stay, then empties the queue so that no entry is
// handed out twice.
void MeshGpuGarbage::Drain(std::vector<Mesh::GpuState>& out) {
  out.insert(out.end(), garbage().begin(), garbage().end());
  garbage().clear();
}

Mesh::~Mesh() {
  if (_gpu.vao || _gpu.vbo || _gpu.ibo) MeshGpuGarbage::Push(_gpu);
}

// The copy starts without GPU ids, at version 1 and with stale bounds. Sharing the ids would make
// both meshes queue them for deletion.
Mesh::Mesh(const Mesh& other)
    : _vertices(other._vertices), _colors(other._colors), _uv(other._uv), _triangles(other._triangles) {}

// The members take their defaults first, so the assignment finds no ids of its own to queue.
Mesh::Mesh(Mesh&& other) noexcept { *this = std::move(other); }

Mesh& Mesh::operator=(Mesh&& other) noexcept {
  if (this == &other) return *this;
  // Must come before `_gpu` is overwritten below, or the old ids would be lost undeleted.
  if (_gpu.vao || _gpu.vbo || _gpu.ibo) MeshGpuGarbage::Push(_gpu);
  _vertices = std::move(other._vertices);
  _colors = std::move(other._colors);
  _uv = std::move(other._uv);
  _triangles = std::move(other._triangles);
  _gpu = other._gpu;
  // The ids belong to this mesh now; left in `other`, they would be queued by its destructor as
  // well.
  other._gpu = {};
  // Goes above every version either mesh has had, so the adopted GPU copy counts as outdated:
  // version 3 taking over version 7 becomes 8.
  _version = std::max(_version, other._version) + 1;
  _boundsDirty = true;
  other.changed();
  return *this;
}

void Mesh::changed() {
  ++_version;
  _boundsDirty = true;
}

void Mesh::Clear() {
  _vertices.clear();
  _colors.clear();
  _uv.clear();
  _triangles.clear();
  changed();
}

void Mesh::SetVertices(std::span<const Vec3> v) {
  _vertices.assign(v.begin(), v.end());
  changed();
}
void Mesh::SetColors(std::span<const Color> c) {
  _colors.assign(c.begin(), c.end());
  changed();
}
void Mesh::SetUVs(std::span<const Vec2> uv) {
  _uv.assign(uv.begin(), uv.end());
  changed();
}
void Mesh::SetTriangles(std::span<const int> t) {
  _triangles.assign(t.begin(), t.end());
  changed();
}

// Stops at the first problem, so `error` names only that one and is left untouched on success. A
// mesh without triangles passes.
bool Mesh::valid(std::string* error) const {
  if (_triangles.size() % 3 != 0) {
    if (error) *error = "triangle index count " + std::to_string(_triangles.size()) + " is not a multiple of 3";
    return false;
  }
  for (size_t i = 0; i < _triangles.size(); ++i)
    if (_triangles[i] < 0 || size_t(_triangles[i]) >= _vertices.size()) {
      if (error)
        *error = "triangle index " + std::to_string(i) + " is " + std::to_string(_triangles[i]) + " but the mesh has " +
                 std::to_string(_vertices.size()) + " vertices";
      return false;
    }
  return true;
}

Vec3 Mesh::boundsCenter() const {
  // Called for its side effect: it refreshes `_boundsCenter` when the bounds are stale.
  boundsRadius();
  return _boundsCenter;
}

float Mesh::boundsRadius() const {
  if (_boundsDirty) {
    _boundsDirty = false;
    if (_vertices.empty()) {
      _boundsCenter = Vec3(0);
      _boundsRadius = 0;
    } else {
      // The centre is the middle of the axis-aligned box, and the radius reaches the farthest
      // vertex from it. Vertices at x = 0 and x = 2 give centre 1 and radius 1. The sphere holds
      // every vertex but need not be the smallest that does.
      Vec3 lo = _vertices[0], hi = _vertices[0];
      for (const Vec3& v : _vertices) lo = glm::min(lo, v), hi = glm::max(hi, v);
      _boundsCenter = (lo + hi) * 0.5f;
      float r2 = 0;
      for (const Vec3& v : _vertices) r2 = std::max(r2, glm::dot(v - _boundsCenter, v - _boundsCenter));
      _boundsRadius = std::sqrt(r2);
    }
  }
  return _boundsRadius;
}

// ---- procedural shapes -----------------------------------------------------------------------------------------

namespace {

/// Collects geometry for a convex shape around the origin and orients every triangle outward.
struct Builder {
  std::vector<Vec3> vertices;
  std::vector<Color> colors;
  std::vector<Vec2> uv;
  std::vector<int> triangles;

  // Appends to all three arrays together, which keeps them equally long, and returns the new
  // vertex's index.
  int vertex(Vec3 p, Color c, Vec2 t = Vec2(0)) {
    vertices.push_back(p);
    colors.push_back(c);
    uv.push_back(t);
    return int(vertices.size()) - 1;
  }
  // Only the sign of the dot product counts, so `outward` needs no unit length. Swapping b and c
  // reverses the cross product and with it the side the triangle faces.
  void triangle(int a, int b, int c, Vec3 outward) {
    Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    if (glm::dot(n, n) < 1e-12f) return;  // degenerate (a pole)
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    triangles.insert(triangles.end(), {a, b, c});
  }
  /// A ring-by-ring surface of revolution about Y; `profile` holds (radius, y) from bottom to top.
  void lathe(const std::vector<Vec2>& profile, int segments, Color color) {
    int first = int(vertices.size());
    // Each ring has `segments` + 1 vertices: the first and last share a position but carry u = 0
    // and u = 1, so the texture does not run backwards across the seam. The profile needs at least
    // two points, since v divides by its size less one.
    for (size_t j = 0; j < profile.size(); ++j)
      for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * float(i) / float(segments);
        vertex({profile[j].x * std::cos(a), profile[j].y, profile[j].x * std::sin(a)}, color,
               {float(i) / float(segments), float(j) / float(profile.size() - 1)});
      }
    const int row = segments + 1;
    for (size_t j = 0; j + 1 < profile.size(); ++j)
      for (int i = 0; i < segments; ++i) {
        // The corners of one wall cell, a and b on ring j, d and c above them. With 12 segments a
        // row is 13, so j = 1, i = 2 from first = 0 gives a = 15, b = 16, c = 29, d = 28.
        int a = first + int(j) * row + i, b = a + 1, c = b + row, d = a + row;
        // Outward from the axis at this height, so flat caps (all points on one plane through the axis
        // direction) still orient by their height.
        Vec3 mid = (vertices[a] + vertices[c]) * 0.5f;
        // Equal radii mean a straight wall, whose outward side is purely horizontal; sloping bands
        // use the direction from the origin.
        Vec3 out = profile[j].x == profile[j + 1].x ? Vec3(mid.x, 0, mid.z) : mid;
        if (profile[j].y == profile[j + 1].y) out = Vec3(0, mid.y, 0);
        triangle(a, b, c, out);
        triangle(a, c, d, out);
      }
  }
  Mesh finish() {
    Mesh m;
    m.SetVertices(vertices);
    m.SetColors(colors);
    m.SetUVs(uv);
    m.SetTriangles(triangles);
    return m;
  }
};

// Three is the fewest sides that enclose a volume; the lower limit also keeps lathe() from
// dividing by zero.
int clampSegments(int segments) { return std::clamp(segments, 3, 64); }

}  // namespace

Mesh Mesh::Box(Vec3 size, Color color, Color topColor, float cornerShade) {
  // Each face is a 3×3 grid: a rim of width `inset` around a plain middle. Rim vertices are darker, corners twice
  // over, which reads as light caught less at edges and corners (a cheap ambient occlusion).
  constexpr float kInset = 0.3f, kInsetShare = 0.25f;
  const float keep = 1 - Clamp01(cornerShade);
  Builder b;
  Vec3 h = size * 0.5f;
  // Every face gets its own 16 vertices, so neighbouring faces can differ in colour along a shared
  // edge.
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      Vec3 n(0), u(0), v(0);
      n[axis] = sign;
      const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
      u[ua] = 1;
      v[va] = 1;
      const Color c = axis == 1 && sign > 0 ? topColor : color;
      // The share limit stops opposite rims from meeting on small boxes: an edge of 1 gets a rim
      // of 0.25, an edge of 4 gets 0.3.
      const float eu = std::min(kInset, kInsetShare * size[ua]), ev = std::min(kInset, kInsetShare * size[va]);
      const float us[4] = {-h[ua], -h[ua] + eu, h[ua] - eu, h[ua]};
      const float vs[4] = {-h[va], -h[va] + ev, h[va] - ev, h[va]};
      const int first = int(b.vertices.size());
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
          // With `cornerShade` 0.22, `keep` is 0.78: rim vertices get 0.78 of the colour and
          // corners 0.78 × 0.78, about 0.61. Alpha is not shaded.
          const float shade = (i == 0 || i == 3 ? keep : 1) * (j == 0 || j == 3 ? keep : 1);
          b.vertex(n * h + u * us[i] + v * vs[j], Color(c.r * shade, c.g * shade, c.b * shade, c.a),
                   {float(i) / 3, float(j) / 3});
        }
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          const int a = first + j * 4 + i;
          // A grid row is 4 vertices, so a + 5 is the opposite corner of the cell. This order
          // faces the positive axis; on negative faces triangle() swaps it.
          b.triangle(a, a + 1, a + 5, n);
          b.triangle(a, a + 5, a + 4, n);
        }
    }
  return b.finish();
}

Mesh Mesh::Capsule(float radius, float height, int segments, Color color) {
  segments = clampSegments(segments);
  // A lower height would push the hemisphere centres past each other. At exactly 2 × radius `half`
  // is 0, the two equator rings coincide and the empty band between them is dropped as degenerate.
  height = std::max(height, 2 * radius);
  const float half = height * 0.5f - radius;  // centre of each hemisphere
  const int rings = std::max(2, segments / 4);
  std::vector<Vec2> profile;
  for (int k = 0; k <= rings; ++k) {  // bottom hemisphere, pole to equator
    float a = -0.5f * kPi + 0.5f * kPi * float(k) / float(rings);
    profile.push_back({radius * std::cos(a), -half + radius * std::sin(a)});
  }
  for (int k = 0; k <= rings; ++k) {  // top hemisphere, equator to pole
    float a = 0.5f * kPi * float(k) / float(rings);
    profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
  }
  Builder b;
  b.lathe(profile, segments, color);
  return b.finish();
}

Mesh Mesh::Cylinder(float radius, float height, int segments, Color color) {
  segments = clampSegments(segments);
  float h = height * 0.5f;
  Builder b;
  // Bottom cap, wall and top cap in one profile. At the radius 0 ends, one triangle of each cell
  // has no area and is dropped.
  b.lathe({{0, -h}, {radius, -h}, {radius, h}, {0, h}}, segments, color);
  return b.finish();
}

Mesh Mesh::Sphere(float radius, int segments, Color color) {
  segments = clampSegments(segments);
  // Half as many rings as segments gives equal angles both ways: 12 segments make 6 bands of 30
  // degrees.
  const int rings = std::max(2, segments / 2);
  std::vector<Vec2> profile;
  for (int k = 0; k <= rings; ++k) {
    float a = -0.5f * kPi + kPi * float(k) / float(rings);
    profile.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  Builder b;
  b.lathe(profile, segments, color);
  return b.finish();
}

Mesh Mesh::Quad(float size, Color color) {
  Builder b;
  float h = size * 0.5f;
  int i0 = b.vertex({-h, 0, -h}, color, {0, 0});
  int i1 = b.vertex({h, 0, -h}, color, {1, 0});
  int i2 = b.vertex({h, 0, h}, color, {1, 1});
  int i3 = b.vertex({-h, 0, h}, color, {0, 1});
  // In this order the corners' cross product points to -Y, so triangle() swaps both triangles to
  // face up.
  b.triangle(i0, i1, i2, kUp);
  b.triangle(i0, i2, i3, kUp);
  return b.finish();
}

}  // namespace lb
