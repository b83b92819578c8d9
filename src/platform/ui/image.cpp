/*
 * Registers the image's fields for reflection; drawing and hit testing don't happen here.
 */
#include "platform/ui/image.hpp"

namespace lb {

LB_REGISTER_COMPONENT(Image) {
  type.field("color", &Image::color);
  type.field("cornerRadius", &Image::cornerRadius);
  type.field("shape", &Image::shape);
  type.field("raycastTarget", &Image::raycastTarget);
}

}  // namespace lb
