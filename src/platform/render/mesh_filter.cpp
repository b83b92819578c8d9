/*
 * Turns a filter's fields into a mesh, built only when the parameters change and shared through a
 * cache keyed by them. sharedMesh() returns the own mesh or the cached shape; instancedMesh() goes
 * further and reduces boxes to a unit box plus a transform and tint. Once mesh() or setMesh()
 * supplies an own mesh, it takes precedence over the fields.
 */
#include "platform/render/mesh_filter.hpp"

#include <vector>

namespace lb {

LB_REGISTER_COMPONENT(MeshFilter) {
  type.field("shape", &MeshFilter::shape);
  type.field("size", &MeshFilter::size);
  type.field("radius", &MeshFilter::radius);
  type.field("height", &MeshFilter::height);
  type.field("segments", &MeshFilter::segments);
  type.field("center", &MeshFilter::center);
  type.field("color", &MeshFilter::color);
  type.field("topColor", &MeshFilter::topColor);
  type.field("cornerShade", &MeshFilter::cornerShade);
}

namespace {

Mesh buildShape(const auto& k) {
  switch (k.shape) {
    case MeshShape::Box: return Mesh::Box(k.size, k.color, k.topColor.a > 0 ? k.topColor : k.color, k.cornerShade);
    case MeshShape::Capsule: return Mesh::Capsule(k.radius, k.height, k.segments, k.color);
    case MeshShape::Cylinder: return Mesh::Cylinder(k.radius, k.height, k.segments, k.color);
    case MeshShape::Sphere: return Mesh::Sphere(k.radius, k.segments, k.color);
    case MeshShape::None: break;
  }
  return Mesh();
}

// Filters with equal parameters share one mesh so the renderer can draw them as instances of one batch. The
// cache holds weak references: a shape nobody shows any more is freed.
template <class Key>
std::shared_ptr<const Mesh> cachedShape(const Key& k) {
  static std::vector<std::pair<Key, std::weak_ptr<const Mesh>>> cache;
  for (auto& [cachedKey, weak] : cache)
    if (cachedKey == k)
      if (auto mesh = weak.lock()) return mesh;
  auto mesh = std::make_shared<Mesh>(buildShape(k));
  // The shapes are built around the origin, so the offset is added here, before the mesh is
  // shared.
  if (k.center != Vec3(0)) {
    std::vector<Vec3> moved = mesh->vertices();
    for (Vec3& v : moved) v += k.center;
    mesh->SetVertices(moved);
  }
  // Expired entries are swept only when a new shape is added, so lookups that hit leave the cache
  // as it is.
  std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
  cache.emplace_back(k, mesh);
  return mesh;
}

}  // namespace

MeshFilter::ShapeKey MeshFilter::key() const {
  return {shape, size, center, radius, height, segments, color, topColor, cornerShade};
}

MeshFilter::ShapeKey MeshFilter::unitBoxKey() const {
  const bool ownTop = topColor.a > 0;
  // Size and centre are fixed and unused fields zeroed, so they cannot split boxes that look
  // alike. Without an own top colour the mesh is white, and one mesh serves boxes of every colour.
  return {MeshShape::Box, Vec3(1), Vec3(0), 0, 0, 0, ownTop ? color : Color(1), ownTop ? topColor : Color(0), cornerShade};
}

const Mesh* MeshFilter::instancedMesh(Mat4& local, Color& tint) const {
  if (_own || shape != MeshShape::Box) {
    local = Mat4(1);
    tint = Color(1);
    return sharedMesh();
  }
  ShapeKey k = unitBoxKey();
  if (!_unitBox || !(k == _unitBoxKey)) {
    _unitBoxKey = k;
    _unitBox = cachedShape(k);
  }
  local = TRS(center, kIdentity, size);
  // An own top colour is already in the vertices, and a tint would multiply both colours again.
  tint = topColor.a > 0 ? Color(1) : color;
  return _unitBox.get();
}

const Mesh* MeshFilter::sharedMesh() const {
  if (_own) return _own.get();
  if (shape == MeshShape::None) return nullptr;
  ShapeKey k = key();
  // The key alone is not enough: mesh() and setMesh() drop `_shape` but leave `_builtKey` as it
  // was.
  if (_shape && k == _builtKey) return _shape.get();
  _builtKey = k;
  _shape = cachedShape(k);
  return _shape.get();
}

Mesh& MeshFilter::mesh() {
  if (!_own) {
    const Mesh* shown = sharedMesh();
    // Copies the shape, because other filters may be showing the same shared mesh.
    _own = shown ? std::make_shared<Mesh>(*shown) : std::make_shared<Mesh>();
    _shape.reset();
  }
  return *_own;
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> mesh) {
  _own = std::move(mesh);
  _shape.reset();
}

}  // namespace lb
