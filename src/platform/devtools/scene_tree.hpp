#pragma once
// The scene tree as the inspector lists it: rows in display order, so drawing and tests share one walk.

#include <vector>

namespace lb {

class GameObject;
class World;

struct TreeRow {
  GameObject* object = nullptr;  ///< transient: valid until objects are destroyed at the end of the frame
  int depth = 0;                 ///< 0 for a root
  bool hasChildren = false;
};

/// The world's roots in creation order, each followed by its children depth first in their order; objects
/// waiting for destruction and hidden roots (the asset registry's templates) are left out. `rows` is cleared
/// first and keeps its storage, so a steady listing allocates nothing.
void ListSceneTree(const World& world, std::vector<TreeRow>& rows);

}  // namespace lb
