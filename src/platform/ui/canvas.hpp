#pragma once
// The root of a screen-space UI tree, drawn over the 3D view. Its object sits at the world origin scaled so
// that one unit below it is one reference pixel: the whole tree scales with the window height, and the world
// position of every element under it reads in screen pixels from the bottom-left.

#include "platform/core/component.hpp"

namespace lb {

class Canvas : public Component {
  LB_COMPONENT(Canvas)
 public:
  /// The screen size the layout is authored for, pixels; only the height sets the scale.
  Vec2 referenceResolution{1280, 720};
  /// Canvases draw in ascending order (ties: the order they were enabled); the last drawn is hit first.
  int sortingOrder = 0;

  /// Screen pixels per reference pixel: screen height / reference height (1 for a height of 0 or less).
  float scaleFactor() const;
  /// The screen in reference pixels.
  Vec2 size() const;
  /// Whether this canvas is nested under another one (then it only groups; the outer canvas places it).
  bool isNested() const;
  /// Places the canvas object for the current screen size (the UI does this before every layout).
  void apply();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace lb
