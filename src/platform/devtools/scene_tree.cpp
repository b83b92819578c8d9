/*
 * Flattens the object tree into rows by a recursive walk that adds a parent before its children. A
 * destroyed object ends the walk at that point, so its children are not listed either.
 */
#include "platform/devtools/scene_tree.hpp"

#include "platform/core/world.hpp"

namespace lb {

static void listBelow(GameObject& object, int depth, std::vector<TreeRow>& rows) {
  if (object.isDestroyed()) return;
  Transform& t = object.transform();
  size_t count = t.childCount();
  rows.push_back({&object, depth, count > 0});
  for (size_t i = 0; i < count; ++i) listBelow(t.GetChild(i)->gameObject(), depth + 1, rows);
}

void ListSceneTree(const World& world, std::vector<TreeRow>& rows) {
  rows.clear();
  for (GameObject* root : world.roots()) listBelow(*root, 0, rows);
}

}  // namespace lb
