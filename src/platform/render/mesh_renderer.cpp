#include "platform/render/mesh_renderer.hpp"

#include "platform/core/world.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/render_service.hpp"

namespace lb {

LB_REGISTER_COMPONENT(MeshRenderer) { type.field("material", &MeshRenderer::material); }

MeshFilter* MeshRenderer::filter() {
  if (!_filterLooked || !_filter) {
    // Looked up again while missing: a loader may add the filter after the renderer.
    _filter = GetComponent<MeshFilter>();
    _filterLooked = true;
  }
  return _filter;
}

void MeshRenderer::OnEnable() { world().service<RenderService>().add(this); }
void MeshRenderer::OnDisable() {
  if (auto* rs = world().findService<RenderService>()) rs->remove(this);
}

}  // namespace lb
