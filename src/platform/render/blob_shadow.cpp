/*
 * Registers the shadow's data fields and keeps the component listed with the RenderService while
 * it is enabled.
 */
#include "platform/render/blob_shadow.hpp"

#include "platform/core/world.hpp"
#include "platform/render/render_service.hpp"

namespace lb {

LB_REGISTER_COMPONENT(BlobShadow) {
  type.field("radius", &BlobShadow::radius);
  type.field("opacity", &BlobShadow::opacity);
  type.field("maxHeight", &BlobShadow::maxHeight);
  type.field("offset", &BlobShadow::offset);
}

void BlobShadow::OnEnable() { world().service<RenderService>().add(this); }
void BlobShadow::OnDisable() {
  // The lookup can return null, in which case there is no list to leave.
  if (auto* rs = world().findService<RenderService>()) rs->remove(this);
}

}  // namespace lb
