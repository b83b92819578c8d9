/*
 * Registers the label's fields by name; the UI system reads them when drawing and hit-testing.
 */
#include "platform/ui/text.hpp"

namespace lb {

LB_REGISTER_COMPONENT(Text) {
  type.field("text", &Text::text);
  type.field("fontSize", &Text::fontSize);
  type.field("alignment", &Text::alignment);
  type.field("color", &Text::color);
  type.field("outline", &Text::outline);
  type.field("raycastTarget", &Text::raycastTarget);
}

}  // namespace lb
