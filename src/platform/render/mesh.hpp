#pragma once
// Triangle meshes: positions, optional per-vertex colours and uv, and triangle indices. Built at run time by
// game code (a trail rebuilds one every frame) or procedurally (box, capsule, cylinder, sphere).
//
// Winding: a triangle faces the side from which it reads clockwise on screen, which in world terms is the side
// cross(b − a, c − a) points to. Meshes carry no normals: lit materials shade each face flat from its geometry.

#include "platform/math/math.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lb {

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  /// Copies the arrays (not the GPU copy).
  Mesh(const Mesh& other);
  Mesh(Mesh&& other) noexcept;
  Mesh& operator=(Mesh&& other) noexcept;
  Mesh& operator=(const Mesh&) = delete;

  /// Empties every array; the capacity is kept, so a mesh rebuilt each frame does not allocate.
  void Clear();
  /// Each setter copies its input. Colours and uv must match the vertex count to be used (white / zero otherwise).
  void SetVertices(std::span<const Vec3> vertices);
  void SetColors(std::span<const Color> colors);
  void SetUVs(std::span<const Vec2> uv);
  /// Three indices per triangle, each below the vertex count; a mesh with a bad index is not drawn.
  void SetTriangles(std::span<const int> triangles);

  const std::vector<Vec3>& vertices() const { return _vertices; }
  const std::vector<Color>& colors() const { return _colors; }
  const std::vector<Vec2>& uv() const { return _uv; }
  const std::vector<int>& triangles() const { return _triangles; }

  /// Whether the arrays fit together (indices in range, whole triangles). `error`, if given, says what is wrong.
  bool valid(std::string* error = nullptr) const;
  /// Bounding sphere in mesh space (radius 0 for an empty mesh).
  Vec3 boundsCenter() const;
  float boundsRadius() const;
  /// Grows on every change; the renderer re-uploads a mesh whose version moved.
  uint64_t version() const { return _version; }

  // ---- procedural shapes, centred on the origin, faces outward, vertex colour `color` ----
  /// An axis-aligned box; the +Y face gets `topColor` (lighter tops make platform edges read). Every face has a
  /// rim darkened by `cornerShade` (0..1), twice at the corners, so edges and corners read softly.
  static Mesh Box(Vec3 size, Color color = Color(1), Color topColor = Color(1), float cornerShade = 0);
  /// A capsule along Y: total height (at least 2·radius), `segments` around (3..64).
  static Mesh Capsule(float radius, float height, int segments = 12, Color color = Color(1));
  /// A cylinder along Y.
  static Mesh Cylinder(float radius, float height, int segments = 12, Color color = Color(1));
  static Mesh Sphere(float radius, int segments = 12, Color color = Color(1));
  /// A flat square on the XZ plane facing +Y, uv 0..1 across it.
  static Mesh Quad(float size, Color color = Color(1));

  /// The renderer's GPU copy (opaque to everyone else).
  struct GpuState {
    uint32_t vao = 0, vbo = 0, ibo = 0;
    uint32_t renderer = 0;  ///< which renderer (GL context) the ids belong to
    uint64_t uploadedVersion = 0;
    int indexCount = 0;
    bool drawable = false;
    bool reportedInvalid = false;
  };
  GpuState& gpu() const { return _gpu; }

 private:
  void changed();

  std::vector<Vec3> _vertices;
  std::vector<Color> _colors;
  std::vector<Vec2> _uv;
  std::vector<int> _triangles;
  uint64_t _version = 1;
  mutable bool _boundsDirty = true;
  mutable Vec3 _boundsCenter{0};
  mutable float _boundsRadius = 0;
  mutable GpuState _gpu;
};

/// GPU objects of destroyed meshes wait here until the renderer (which owns the GL context) deletes them.
namespace MeshGpuGarbage {
void Push(const Mesh::GpuState& state);
/// Takes the waiting entries out.
void Drain(std::vector<Mesh::GpuState>& out);
}  // namespace MeshGpuGarbage

}  // namespace lb
