#pragma once
// The follow camera's window: four margins of the view, each a fraction (0..1) of its width or height.

#include "platform/core/reflection.hpp"

namespace lb {

struct CameraBorders {
  float Left = 0;    ///< a target at or left of this line arms the side shift toward the right
  float Right = 0;   ///< margin from the right edge: the line lies at 1 − Right
  float Top = 0;     ///< margin from the top edge: the line lies at 1 − Top
  float Bottom = 0;  ///< margin from the bottom edge

  CameraBorders() = default;
  /// Stores each argument in the field of the same name.
  CameraBorders(float left, float right, float top, float bottom)
      : Left(left), Right(right), Top(top), Bottom(bottom) {}
};

LB_RECORD_TYPE(CameraBorders);

}  // namespace lb
