/*
 * Derives the collider box and the mesh box from one size, with the mesh optionally shortened from
 * the front.
 */
#include "scripting/box_piece.hpp"

#include "platform/core/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/mesh_filter.hpp"

#include <algorithm>

namespace lb {

LB_REGISTER_COMPONENT(BoxPiece) {
  type.needs({"BoxCollider", "MeshFilter"});
  type.single();
  type.field("Size", &BoxPiece::Size);
  type.field("SetBack", &BoxPiece::SetBack);
  type.whenLoaded<&BoxPiece::Apply>();
}

void BoxPiece::Apply() {
  const float back = std::clamp(SetBack, 0.0f, Size.z);
  if (auto* collider = GetComponent<BoxCollider>()) {
    collider->size = Size;
    collider->center = Vec3(0);
  }
  if (auto* mesh = GetComponent<MeshFilter>()) {
    mesh->size = Vec3(Size.x, Size.y, Size.z - back);
    // Shifting by half the set-back keeps the back faces flush: depth 4 with `SetBack` 1 gives a
    // mesh from -1 to 2 against the collider's -2 to 2.
    mesh->center = Vec3(0, 0, back / 2);
  }
}

}  // namespace lb
