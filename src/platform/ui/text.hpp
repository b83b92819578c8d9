#pragma once
// One line of text aligned inside its element, white with a dark outline unless set otherwise. Labels do not
// take pointers unless `raycastTarget` is set, so a caption never steals a press from the button under it.

#include "platform/core/component.hpp"

#include <string>

namespace lb {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
LB_DESCRIBE_ENUM(TextAnchor, {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                              {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                              {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}})

class Text : public Component {
  LB_COMPONENT(Text)
 public:
  std::string text;
  float fontSize = 28;  ///< reference pixels
  TextAnchor alignment = TextAnchor::MiddleCenter;
  Color color{1, 1, 1, 1};
  bool outline = true;
  bool raycastTarget = false;
};

}  // namespace lb
