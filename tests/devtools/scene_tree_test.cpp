#include "platform/core/world.hpp"
#include "platform/devtools/scene_tree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lb {
namespace {

TEST(SceneTree, RootsInCreationOrderThenChildrenDepthFirst) {
  World world;
  GameObject* a = world.CreateObject("A");
  GameObject* b = world.CreateObject("B");
  GameObject* a1 = world.CreateObject("A1", a);
  world.CreateObject("A1a", a1);
  world.CreateObject("A2", a);
  world.CreateObject("C");
  b->SetActive(false);
  world.CreateObject("B1", b);
  world.HideFromScene(world.CreateObject("Templates"));
  GameObject* doomed = world.CreateObject("Doomed", b);
  world.Destroy(doomed);
  // Moved under B after its sibling: children keep their own order, not their creation order.
  world.CreateObject("Moved")->transform().SetParent(&a1->transform());

  std::vector<TreeRow> rows;
  ListSceneTree(world, rows);
  std::vector<std::string> listed;
  for (const TreeRow& r : rows)
    listed.push_back(std::string(static_cast<size_t>(r.depth), ' ') + r.object->name() + (r.hasChildren ? "+" : ""));
  // "Doomed" waits for the end of the frame, so it is still there but left out.
  EXPECT_EQ(listed, (std::vector<std::string>{"A+", " A1+", "  A1a", "  Moved", " A2", "B+", " B1", "C"}));

  world.step();  // Doomed is gone now; the listing reuses its storage
  const TreeRow* storage = rows.data();
  ListSceneTree(world, rows);
  EXPECT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows.data(), storage);
}

}  // namespace
}  // namespace lb
