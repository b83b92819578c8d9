#pragma once
// A level piece of any size: one `Size` sizes both the object's BoxCollider and its MeshFilter box, both centred on
// the object, so a piece file keeps the look (colours, shade) and an instance sets only how big it is. The mesh may
// stand back from the collider's front face (toward the camera, -z) by `SetBack`, so a tall wall the hero hangs
// on does not reach between him and the camera; the back faces stay flush. Applied as the piece is loaded from
// data, before anything wakes, so even an inactive level's pieces have their size.

#include "platform/core/component.hpp"

namespace lb {

class BoxPiece : public Component {
  LB_COMPONENT(BoxPiece)
 public:
  Vec3 Size{1};       ///< the collider's edge lengths, units (x wide, y high, z deep along the view)
  float SetBack = 0;  ///< how far the mesh's front face stands behind the collider's, 0..Size.z

  /// Sizes the collider and the mesh from `Size` and `SetBack` (the loader calls it; call it after changing them).
  void Apply();
};

}  // namespace lb
