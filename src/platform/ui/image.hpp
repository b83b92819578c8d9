#pragma once
// A filled shape covering its element: a rectangle (optionally with rounded corners) or the largest circle
// that fits. With `raycastTarget` it takes pointers, also where it is transparent.

#include "platform/core/component.hpp"

namespace lb {

enum class ImageShape { Rectangle = 0, Circle = 1 };
LB_DESCRIBE_ENUM(ImageShape, {{"Rectangle", 0}, {"Circle", 1}})

class Image : public Component {
  LB_COMPONENT(Image)
 public:
  Color color{1, 1, 1, 1};
  float cornerRadius = 0;  ///< reference pixels; Rectangle only
  ImageShape shape = ImageShape::Rectangle;
  bool raycastTarget = true;
};

}  // namespace lb
