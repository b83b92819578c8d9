#pragma once
// Which mesh an object shows: a procedural shape described by the fields (shared between every filter with the
// same parameters, which lets the renderer draw them in one call), or a mesh of its own built at run time.

#include "platform/core/component.hpp"
#include "platform/render/mesh.hpp"

#include <memory>

namespace lb {

enum class MeshShape { None, Box, Capsule, Cylinder, Sphere };
LB_DESCRIBE_ENUM(MeshShape, {{"None", 0}, {"Box", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Sphere", 4}});

class MeshFilter : public Component {
  LB_COMPONENT(MeshFilter)
 public:
  MeshShape shape = MeshShape::None;
  Vec3 size{1};          ///< Box: edge lengths
  float radius = 0.5f;   ///< Capsule, Cylinder, Sphere
  float height = 2;      ///< Capsule (total, caps included), Cylinder; along local Y
  int segments = 12;     ///< around the Y axis, 3..64
  Vec3 center{0};        ///< where the shape's centre sits in the object's space
  Color color{1};        ///< vertex colour
  Color topColor{0};     ///< Box: colour of the +Y face; alpha 0 (the default) = `color`
  float cornerShade = 0.22f;  ///< Box: how much darker the rim of each face is (0..1), twice at the corners

  /// What is drawn: the own mesh if there is one, else the shared shape (rebuilt when the fields changed), else
  /// nullptr. Do not modify it. Lives until the filter changes shape or is destroyed.
  const Mesh* sharedMesh() const;
  /// What the renderer draws when many objects share one mesh: a box becomes a box of size 1 shared by every
  /// box of equal colours and shade (white, with the colour in `tint`, when the top is not coloured apart), which
  /// `local` scales and places; any other mesh is `sharedMesh()` with identity and white. Do not modify it.
  const Mesh* instancedMesh(Mat4& local, Color& tint) const;
  /// Whether the mesh is this filter's own (built at run time, may change any frame) rather than a shape.
  bool ownsMesh() const { return _own != nullptr; }
  /// A mesh this filter owns and the caller may rebuild (a copy of the shape on first use, or an empty one).
  Mesh& mesh();
  /// Shows this mesh (shared with the caller) instead of the fields' shape; nullptr returns to the shape.
  void setMesh(std::shared_ptr<Mesh> mesh);

 private:
  struct ShapeKey {
    MeshShape shape;
    Vec3 size, center;
    float radius, height;
    int segments;
    Color color, topColor;
    float cornerShade;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
  };
  ShapeKey key() const;
  /// The unit box of `instancedMesh`'s key.
  ShapeKey unitBoxKey() const;

  std::shared_ptr<Mesh> _own;
  mutable std::shared_ptr<const Mesh> _shape, _unitBox;
  mutable ShapeKey _builtKey{}, _unitBoxKey{};
};

}  // namespace lb
