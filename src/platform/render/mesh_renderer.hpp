#pragma once
// Draws the object's `MeshFilter` mesh with a material at the object's world pose.

#include "platform/core/component.hpp"
#include "platform/render/material.hpp"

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
  MeshFilter* _filter = nullptr;
  bool _filterLooked = false;
};

}  // namespace lb
