#pragma once
// The placement of a screen-UI element inside its parent's rectangle.
//
// Anchors are fractions of the parent's rectangle (0,0 bottom-left .. 1,1 top-right); the element's size is the
// anchors' span plus `sizeDelta`, and its pivot (a fraction of its own size) sits `anchoredPosition` away from the
// anchor point the pivot picks between the anchors. Units are the parent's: reference pixels under a canvas.
// The parent is the element's parent object: a RectTransform, a Canvas (the screen in reference pixels), no
// parent (the screen in pixels), or any other object (a rectangle of size zero at its origin).
//
// The object's transform follows: its position is the pivot, so under a canvas its world position is the pivot
// in screen pixels from the bottom-left. Moving the transform from code (`setPosition`) moves the element: the
// next layout reads the new place back into `anchoredPosition`.

#include "platform/core/component.hpp"
#include "platform/render/overlay.hpp"

namespace lb {

class RectTransform : public Component {
  LB_COMPONENT(RectTransform)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  Vec2 anchoredPosition{0, 0};

  /// The element's rectangle in screen pixels from the bottom-left, laid out now (parents first).
  Rect screenRect();
  /// The pivot in screen pixels from the bottom-left, laid out now.
  Vec2 screenPoint();
  /// The element's size in its parent's units (reference pixels under a canvas), laid out now.
  Vec2 size();
  /// Lays out this element and its parents for the current screen and fields.
  void layout();
  /// The rectangle in screen pixels as of the last layout (no layout of its own).
  Rect placedRect() const;
  /// Forgets the last layout, so that the next one places the element by its fields, as a new element's first
  /// does (an element handed out again by a pool).
  void Unplace();

  /// The rectangle children are placed in, in this element's own units with the pivot at the origin.
  struct Frame {
    Vec2 min{0}, size{0};
  };
  /// The frame of whatever parents an object (see the header comment), laid out now.
  static Frame ParentFrame(const Transform& child);
  /// Places this element in `parent` (the UI's tree walk passes frames down instead of recomputing them).
  void layoutIn(const Frame& parent);
  /// The frame this element gives its children, as of its last layout.
  Frame frame() const { return {-_size * pivot, _size}; }

 protected:
  /// Places the element by its fields at once, so code that moves a new element (a clone, say) right after
  /// creating it is not overruled by a later first layout.
  void Awake() override;

 private:
  Vec2 _size{0};
  Vec2 _written{0};      ///< the local position the last layout wrote
  bool _placed = false;  ///< until the first layout the fields win over the transform
};

}  // namespace lb
