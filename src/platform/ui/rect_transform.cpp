/*
 * Turns anchors, pivot and offsets into a size and a local position, and reads the result back as
 * a rectangle on screen. A layout asks for the parent's frame, which lays out the parents first,
 * then layoutIn writes the transform and remembers what it wrote. The UI's tree walk passes frames
 * to layoutIn directly and then reads placedRect, which needs a layout to have run already.
 */
#include "platform/ui/rect_transform.hpp"

#include "platform/render/screen.hpp"
#include "platform/ui/canvas.hpp"

#include <algorithm>

namespace lb {

LB_REGISTER_COMPONENT(RectTransform) {
  type.field("anchorMin", &RectTransform::anchorMin);
  type.field("anchorMax", &RectTransform::anchorMax);
  type.field("pivot", &RectTransform::pivot);
  type.field("sizeDelta", &RectTransform::sizeDelta);
  type.field("anchoredPosition", &RectTransform::anchoredPosition);
  type.state("_size", &RectTransform::_size);
}

RectTransform::Frame RectTransform::ParentFrame(const Transform& child) {
  Transform* parent = child.parent();
  if (!parent)
    return {Vec2(0), Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()))};
  GameObject& p = parent->gameObject();
  if (auto* rect = p.GetComponent<RectTransform>()) {
    rect->layout();
    return rect->frame();
  }
  if (auto* canvas = p.GetComponent<Canvas>()) {
    canvas->apply();
    return {Vec2(0), canvas->size()};
  }
  return {};
}

void RectTransform::Awake() { layout(); }

void RectTransform::Unplace() {
  _size = _written = Vec2(0);
  _placed = false;
}

void RectTransform::layout() { layoutIn(ParentFrame(transform())); }

void RectTransform::layoutIn(const Frame& parent) {
  // A root canvas drives the rectangle on its own object: the whole screen, placed by the canvas.
  if (auto* canvas = GetComponent<Canvas>(); canvas && !canvas->isNested()) {
    canvas->apply();
    anchorMin = anchorMax = pivot = anchoredPosition = Vec2(0);
    sizeDelta = _size = canvas->size();
    return;
  }
  Transform& t = transform();
  Vec3 local = t.localPosition();
  // In a parent 400 wide, anchors 0.25 and 0.75 with a sizeDelta of -20 give 400 * 0.5 - 20 = 180.
  _size = parent.size * (anchorMax - anchorMin) + sizeDelta;
  Vec2 anchor = parent.min + parent.size * (anchorMin + (anchorMax - anchorMin) * pivot);
  // A position other than the one last written becomes the new offset: with the anchor at 100, a
  // move to 130 gives 30. Before the first layout there is nothing to compare with, so the fields
  // win.
  if (_placed && Vec2(local) != _written) anchoredPosition = Vec2(local) - anchor;  // moved from code
  Vec2 placed = anchor + anchoredPosition;
  if (Vec2(local) != placed) t.setLocalPosition(Vec3(placed, local.z));
  _written = placed;
  _placed = true;
}

Rect RectTransform::screenRect() {
  layout();
  return placedRect();
}

Rect RectTransform::placedRect() const {
  const Mat4& m = transform().localToWorld();
  Vec2 lo = -_size * pivot, hi = _size * (Vec2(1) - pivot);
  Vec2 a(TransformPoint(m, Vec3(lo, 0))), b(TransformPoint(m, Vec3(hi, 0)));
  // Rotated elements hit-test and draw as their bounding box.
  Vec2 c(TransformPoint(m, Vec3(lo.x, hi.y, 0))), d(TransformPoint(m, Vec3(hi.x, lo.y, 0)));
  Vec2 mn = glm::min(glm::min(a, b), glm::min(c, d)), mx = glm::max(glm::max(a, b), glm::max(c, d));
  return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

Vec2 RectTransform::screenPoint() {
  layout();
  return Vec2(transform().position());
}

Vec2 RectTransform::size() {
  layout();
  return _size;
}

}  // namespace lb
