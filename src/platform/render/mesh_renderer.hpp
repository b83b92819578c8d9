#pragma once
// Draws the object's `MeshFilter` mesh with a material at the object's world pose.

#include "platform/core/component.hpp"
#include "platform/render/material.hpp"

#include <cstdint>

namespace lb {

class MeshFilter;

class MeshRenderer : public Component {
  LB_COMPONENT(MeshRenderer)
 public:
  Material material;

  /// The filter on the same object, looked up once; nullptr when there is none.
  MeshFilter* filter();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class StaticBatches;
  friend class RenderService;
  /// Static batching: which chunk holds this renderer's mesh, and what it looked like while it stood still.
  struct BatchState {
    int chunk = -1;
    uint64_t version = 0;  ///< of the transform
    Material material;
    int stillFrames = 0;
    bool moved = false;  ///< left a chunk once: drawn on its own from then on
  };

  MeshFilter* _filter = nullptr;
  bool _filterLooked = false;
  size_t _serviceSlot = 0;  ///< index in RenderService's renderer list, while in it
  BatchState _batch;
};

}  // namespace lb
