#pragma once
// Static batching: opaque shapes that stand still are merged, with their colours, into one mesh per material
// state and stretch of the level (a chunk), so a level's scenery costs a few draw calls and the CPU side of a
// frame does not grow with its pieces (a batched piece costs one comparison a frame).
//
// A renderer joins a chunk after its pose and material held for `kStillFrames` frames; one that moves or changes
// its material afterwards leaves it for good (drawn as an instance again); one that is disabled or destroyed
// leaves it too. A chunk that lost or gained pieces is rebuilt before the frame is drawn. A batched piece's shape
// (its `MeshFilter` fields) is read when the chunk is built.

#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

#include <memory>
#include <vector>

namespace lb {

class MeshRenderer;

class StaticBatches {
 public:
  static constexpr int kStillFrames = 30;
  static constexpr float kChunkLength = 32;  ///< world units along X

  struct Chunk {
    std::unique_ptr<Mesh> mesh;  ///< world space, colours baked in
    Material material;           ///< the state shared by the pieces; colour white
    int cell = 0;
    std::vector<MeshRenderer*> pieces;
    bool dirty = false;
  };

  /// Once a frame before drawing: batches the still renderers of `dynamic` (taking them out of it), puts back the
  /// batched ones that moved or changed, and rebuilds the chunks that changed.
  void update(std::vector<MeshRenderer*>& dynamic);
  /// Takes a renderer out of its chunk; false when it was not batched.
  bool remove(MeshRenderer* renderer);
  const std::vector<Chunk>& chunks() const { return _chunks; }
  /// How many renderers are batched.
  size_t pieceCount() const;

 private:
  static bool batchable(MeshRenderer& renderer);
  /// Whether the renderer still looks as it did when last seen; notes how it looks now either way.
  static bool unchanged(MeshRenderer& renderer);
  void add(MeshRenderer& renderer);
  void rebuild(Chunk& chunk);

  std::vector<Chunk> _chunks;
  std::vector<Vec3> _vertices;
  std::vector<Color> _colors;
  std::vector<Vec2> _uv;
  std::vector<int> _triangles;
};

}  // namespace lb
