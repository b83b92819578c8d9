/*
 * Moves renderers between the caller's dynamic list and merged chunk meshes, in three passes per
 * update. The first hands changed pieces back to the list, the second counts still frames and
 * batches what has held long enough, and the third rebuilds dirty chunks, so one rebuild covers
 * all joins and departures of that frame. The renderer's own _batch record carries its chunk
 * index, last seen version and material, and counter between calls.
 */
#include "platform/render/static_batches.hpp"

#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"

#include <cmath>

namespace lb {

namespace {

bool sameState(const Material& a, const Material& b) {
  return a.lit == b.lit && a.twoSided == b.twoSided && a.fog == b.fog;
}

}  // namespace

bool StaticBatches::unchanged(MeshRenderer& r) {
  MeshRenderer::BatchState& state = r._batch;
  if (r.transform().version() == state.version && r.material == state.material) return true;
  // Read before noting the version: a transform whose pose is read is clean, so its next change (or a parent's)
  // moves the version again.
  r.transform().localToWorld();
  state.version = r.transform().version();
  state.material = r.material;
  return false;
}

bool StaticBatches::batchable(MeshRenderer& r) {
  if (r._batch.moved || r.material.transparent) return false;
  const MeshFilter* f = r.filter();
  return f && !f->ownsMesh() && f->shape != MeshShape::None;
}

void StaticBatches::update(std::vector<MeshRenderer*>& dynamic) {
  // The predicate has side effects: a changed piece is appended to dynamic with its new slot while
  // erase_if drops it from the chunk. Setting moved makes batchable refuse it in the loop below.
  for (Chunk& chunk : _chunks)
    std::erase_if(chunk.pieces, [&](MeshRenderer* r) {
      if (unchanged(*r)) return false;
      r->_batch.chunk = -1;
      r->_batch.moved = true;
      r->_serviceSlot = dynamic.size();
      dynamic.push_back(r);
      chunk.dirty = true;
      return true;
    });

  for (size_t i = 0; i < dynamic.size();) {
    MeshRenderer* r = dynamic[i];
    if (!batchable(*r)) {
      ++i;
      continue;
    }
    // A change restarts the count at 0, so joining takes 30 unchanged frames in a row.
    r->_batch.stillFrames = unchanged(*r) ? r->_batch.stillFrames + 1 : 0;
    if (r->_batch.stillFrames < kStillFrames) {
      ++i;
      continue;
    }
    add(*r);
    // The last entry fills the gap and learns its new slot. The index stays put because that entry
    // has not been examined yet: with 5 entries and i = 1, entry 4 moves to slot 1 and is looked
    // at next.
    dynamic[i] = dynamic.back();
    dynamic[i]->_serviceSlot = i;
    dynamic.pop_back();
  }

  for (Chunk& chunk : _chunks)
    if (chunk.dirty) rebuild(chunk);
}

void StaticBatches::add(MeshRenderer& r) {
  // Floor, not a plain cast, keeps cells equally long across zero: x = 40 gives 1 and x = -5 gives
  // -1, where a cast would give 0.
  const int cell = int(std::floor(r.transform().position().x / kChunkLength));
  int index = -1;
  // Colour is left out of the match because rebuild bakes it into the vertices. Emptied chunks
  // stay in the list, which keeps stored indices valid, and can be found again here.
  for (size_t c = 0; c < _chunks.size() && index < 0; ++c)
    if (_chunks[c].cell == cell && sameState(_chunks[c].material, r.material)) index = int(c);
  if (index < 0) {
    Chunk chunk;
    chunk.mesh = std::make_unique<Mesh>();
    chunk.material = r.material;
    chunk.material.color = Color(1);
    chunk.cell = cell;
    _chunks.push_back(std::move(chunk));
    index = int(_chunks.size()) - 1;
  }
  _chunks[index].pieces.push_back(&r);
  _chunks[index].dirty = true;
  r._batch.chunk = index;
}

// The merged mesh still contains the piece until the next update rebuilds the chunk. The renderer
// is not put into the dynamic list here.
bool StaticBatches::remove(MeshRenderer* r) {
  if (r->_batch.chunk < 0) return false;
  Chunk& chunk = _chunks[size_t(r->_batch.chunk)];
  std::erase(chunk.pieces, r);
  chunk.dirty = true;
  r->_batch.chunk = -1;
  r->_batch.stillFrames = 0;
  return true;
}

size_t StaticBatches::pieceCount() const {
  size_t n = 0;
  for (const Chunk& c : _chunks) n += c.pieces.size();
  return n;
}

void StaticBatches::rebuild(Chunk& chunk) {
  chunk.dirty = false;
  _vertices.clear();
  _colors.clear();
  _uv.clear();
  _triangles.clear();
  for (MeshRenderer* r : chunk.pieces) {
    const Mesh* mesh = r->filter()->sharedMesh();
    if (!mesh || !mesh->valid()) continue;
    const Mat4& model = r->transform().localToWorld();
    const Color tint = r->material.color;
    // Indices are shifted past the vertices already merged: after a piece with 8 vertices, index 3
    // of the next becomes 11.
    const int base = int(_vertices.size());
    const bool colors = mesh->colors().size() == mesh->vertices().size();
    for (size_t v = 0; v < mesh->vertices().size(); ++v) {
      _vertices.push_back(TransformPoint(model, mesh->vertices()[v]));
      const Color c = colors ? mesh->colors()[v] : Color(1);
      _colors.push_back(Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, 1));
      _uv.push_back(Vec2(0));
    }
    // A mirroring scale turns the winding over; the faces must still face out.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    for (size_t t = 0; t + 2 < mesh->triangles().size(); t += 3) {
      const int* tri = &mesh->triangles()[t];
      _triangles.insert(_triangles.end(), {base + tri[0], base + (mirrored ? tri[2] : tri[1]),
                                           base + (mirrored ? tri[1] : tri[2])});
    }
  }
  chunk.mesh->SetVertices(_vertices);
  chunk.mesh->SetColors(_colors);
  chunk.mesh->SetUVs(_uv);
  chunk.mesh->SetTriangles(_triangles);
}

}  // namespace lb
