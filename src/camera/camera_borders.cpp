/*
 * Describes the four camera margins to the reflection layer, tying each field to its text name.
 */
#include "camera/camera_borders.hpp"

#include "platform/core/component.hpp"

namespace lb {

LB_DESCRIBE_RECORD(CameraBorders, r) {
  r.field("Left", &CameraBorders::Left);
  r.field("Right", &CameraBorders::Right);
  r.field("Top", &CameraBorders::Top);
  r.field("Bottom", &CameraBorders::Bottom);
}

}  // namespace lb
