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
}

namespace {

Mesh buildShape(MeshShape shape, const MeshFilter& f) {
  switch (shape) {
    case MeshShape::Box: return Mesh::Box(f.size, f.color, f.topColor.a > 0 ? f.topColor : f.color);
    case MeshShape::Capsule: return Mesh::Capsule(f.radius, f.height, f.segments, f.color);
    case MeshShape::Cylinder: return Mesh::Cylinder(f.radius, f.height, f.segments, f.color);
    case MeshShape::Sphere: return Mesh::Sphere(f.radius, f.segments, f.color);
    case MeshShape::None: break;
  }
  return Mesh();
}

}  // namespace

MeshFilter::ShapeKey MeshFilter::key() const {
  return {shape, size, center, radius, height, segments, color, topColor};
}

const Mesh* MeshFilter::sharedMesh() const {
  if (_own) return _own.get();
  if (shape == MeshShape::None) return nullptr;
  ShapeKey k = key();
  if (_shape && k == _builtKey) return _shape.get();

  // Filters with equal parameters share one mesh so the renderer can draw them as instances of one batch. The
  // cache holds weak references: a shape nobody shows any more is freed.
  static std::vector<std::pair<ShapeKey, std::weak_ptr<const Mesh>>> cache;
  _builtKey = k;
  for (auto& [cachedKey, weak] : cache)
    if (cachedKey == k)
      if ((_shape = weak.lock())) return _shape.get();
  auto mesh = std::make_shared<Mesh>(buildShape(shape, *this));
  if (center != Vec3(0)) {
    std::vector<Vec3> moved = mesh->vertices();
    for (Vec3& v : moved) v += center;
    mesh->SetVertices(moved);
  }
  std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
  cache.emplace_back(k, mesh);
  _shape = std::move(mesh);
  return _shape.get();
}

Mesh& MeshFilter::mesh() {
  if (!_own) {
    const Mesh* shown = sharedMesh();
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
