/*
 * Scales a root canvas to the window height and joins or leaves UiSystem's list as it is enabled
 * or disabled.
 */
#include "platform/ui/canvas.hpp"

#include "platform/render/screen.hpp"
#include "platform/ui/ui_system.hpp"

namespace lb {

LB_REGISTER_COMPONENT(Canvas) {
  type.field("referenceResolution", &Canvas::referenceResolution);
  type.field("sortingOrder", &Canvas::sortingOrder);
}

// A 1080-pixel-high window with a reference height of 720 gives 1.5; a 1920 by 1080 screen then
// measures 1280 by 720.
float Canvas::scaleFactor() const {
  return referenceResolution.y > 0 ? static_cast<float>(Screen::height()) / referenceResolution.y : 1.0f;
}

Vec2 Canvas::size() const {
  return Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scaleFactor();
}

bool Canvas::isNested() const {
  Transform* parent = transform().parent();
  // The search starts at the parent, so the canvas doesn't find itself.
  return parent && parent->gameObject().GetComponentInParent<Canvas>() != nullptr;
}

void Canvas::apply() {
  if (isNested()) return;
  Transform& t = transform();
  float s = scaleFactor();
  // Only write on change: every write bumps the transform's version and re-places the whole tree.
  if (t.position() != Vec3(0)) t.setPosition(Vec3(0));
  if (t.rotation() != kIdentity) t.setRotation(kIdentity);
  if (t.localScale() != Vec3(s, s, 1)) t.setLocalScale(Vec3(s, s, 1));
}

void Canvas::OnEnable() { world().service<UiSystem>().add(this); }
void Canvas::OnDisable() {
  // findService may give null, and then there is no list to leave.
  if (UiSystem* ui = world().findService<UiSystem>()) ui->remove(this);
}

}  // namespace lb
