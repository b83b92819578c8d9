// Static batching: still scenery is merged into a few chunks (draw calls and per-frame work stay flat however
// many pieces there are), and a piece that moves, changes colour or is disabled leaves its chunk at once.

#include "render_fixture.hpp"

namespace lb::test {
namespace {

class StaticBatchTest : public RenderFixture {
 protected:
  StaticBatchTest() { addCamera({0, 2, -12}); }
  // Building the list is what counts still frames here: the world is not stepped, and the list
  // from one further build is returned. Call it again after adding or re-enabling pieces.
  const DrawList& settle() {
    for (int i = 0; i < StaticBatches::kStillFrames; ++i) render().buildDrawList();
    return render().buildDrawList();
  }
  // Counts what is drawn, not pieces: a merged chunk adds one instance however many pieces it
  // holds.
  static int instancesOf(const DrawList& list) {
    int n = 0;
    for (const DrawBatch& b : list.opaque) n += b.instanceCount;
    return n;
  }
};

TEST_F(StaticBatchTest, StillPiecesMergeIntoAFewChunksWhateverTheirNumber) {
  for (int count : {10, 200}) {
    World& w = world;
    for (int i = 0; i < count; ++i) {
      Material m;
      m.color = Color(0.1f * float(i % 10), 0.5f, 0.3f, 1);
      // Pieces fill rows of 20 and differ in colour and width, yet must still share one chunk.
      // Piece 47 stands at x 7, y 2, with red 0.7 and width 0.7.
      addShape(MeshShape::Box, {float(i % 20), float(i / 20), 0}, m, {0.5f + 0.1f * float(i % 3), 1, 1});
    }
    const DrawList& list = settle();
    EXPECT_EQ(int(render().staticBatches().pieceCount()), count);
    EXPECT_EQ(list.opaque.size(), 1u) << count << " pieces within one stretch and one material state";
    EXPECT_EQ(list.opaque[0].instanceCount, 1);
    // Walks a copy of the roots, so destroying objects cannot disturb the loop. The camera stays,
    // and the next count starts with no shapes.
    for (GameObject* o : std::vector<GameObject*>(w.roots()))
      if (o->name() == "Shape") w.Destroy(o);
    w.step();
    EXPECT_EQ(render().staticBatches().pieceCount(), 0u);
  }
}

TEST_F(StaticBatchTest, APieceThatMovesChangesOrGoesLeavesItsChunk) {
  MeshRenderer* mover = addShape(MeshShape::Box, {1, 0, 0});
  MeshRenderer* tinted = addShape(MeshShape::Box, {3, 0, 0});
  MeshRenderer* hidden = addShape(MeshShape::Box, {5, 0, 0});
  addShape(MeshShape::Box, {7, 0, 0});
  const DrawList& still = settle();
  ASSERT_EQ(render().staticBatches().pieceCount(), 4u);
  // Vertices of four equal boxes, noted before any piece leaves; a quarter of this is one box.
  const size_t merged = still.opaque[0].mesh->vertices().size();

  mover->transform().setPosition({1, 1, 0});
  const DrawList& moved = render().buildDrawList();
  EXPECT_EQ(render().staticBatches().pieceCount(), 3u);
  EXPECT_EQ(instancesOf(moved), 2) << "the chunk and the mover on its own";
  bool drawnWhereItIs = false;
  // Column 3 of the model matrix is the translation, and the mover is the one box raised to y 1.
  for (const DrawInstance& i : moved.instances) drawnWhereItIs |= i.model[3].y == 1.0f;
  EXPECT_TRUE(drawnWhereItIs);

  tinted->material.color = Color(1, 0, 0, 1);
  hidden->setEnabled(false);
  const DrawList& after = render().buildDrawList();
  EXPECT_EQ(render().staticBatches().pieceCount(), 1u);
  // The disabled box is not drawn at all, so four shapes give three instances.
  EXPECT_EQ(instancesOf(after), 3) << "the chunk, the mover and the tinted box";
  for (const DrawBatch& b : after.opaque)
    if (b.mesh->vertices().size() > 100) EXPECT_EQ(b.mesh->vertices().size(), merged / 4) << "one box left in it";

  // Once moved, a piece stays on its own even when it stands still again.
  const DrawList& later = settle();
  EXPECT_EQ(instancesOf(later), 3);
  hidden->setEnabled(true);
  settle();
  // The untouched box and the re-enabled one; the moved and the tinted box remain outside.
  EXPECT_EQ(render().staticBatches().pieceCount(), 2u) << "a re-enabled piece that did not move joins again";
}

TEST_F(StaticBatchTest, ChunkColoursCarryTheMaterialAndTheShape) {
  Material m;
  m.color = Color(0.5f, 1, 1, 1);
  MeshRenderer* r = addShape(MeshShape::Box, {0, 0, 0}, m);
  r->filter()->color = Color(1, 0.5f, 1, 1);
  r->filter()->cornerShade = 0;
  const DrawList& list = settle();
  ASSERT_EQ(list.opaque.size(), 1u);
  // Material and shape colours multiply per channel: red 0.5 × 1 and green 1 × 0.5 both give 0.5.
  for (const Color& c : list.opaque[0].mesh->colors()) EXPECT_EQ(c, Color(0.5f, 0.5f, 1, 1));
}

}  // namespace
}  // namespace lb::test
