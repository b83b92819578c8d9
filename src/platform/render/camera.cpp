/*
 * Converts points between world, viewport and screen space and builds the view and projection
 * matrices from the object's transform and the lens fields. Screen conversions are viewport ones
 * scaled by the pixel size, and ScreenPointToRay builds on them in turn. Enabled cameras are
 * listed with the RenderService, which picks the main one.
 */
#include "platform/render/camera.hpp"

#include "platform/core/world.hpp"
#include "platform/render/render_service.hpp"
#include "platform/render/screen.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace lb {

LB_REGISTER_COMPONENT(Camera) {
  type.field("fieldOfView", &Camera::fieldOfView);
  type.field("nearClipPlane", &Camera::nearClipPlane);
  type.field("farClipPlane", &Camera::farClipPlane);
}

namespace {
// Points on the camera plane have no projection; nudging their depth keeps the answers finite.
float safeDepth(float z) { return std::fabs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z; }
// The clamp keeps the tangent finite and above 0; 60 degrees gives tan(30°) = 0.577.
float tanHalfFov(float fov) { return std::tan(Clamp(fov, 1, 179) * 0.5f * kDeg2Rad); }
}  // namespace

Camera* Camera::main() {
  const World* w = World::current();
  return w ? main(*w) : nullptr;
}

Camera* Camera::main(const World& world) {
  const RenderService* rs = world.findService<RenderService>();
  return rs ? rs->mainCamera() : nullptr;
}

void Camera::OnEnable() { world().service<RenderService>().add(this); }
void Camera::OnDisable() {
  if (auto* rs = world().findService<RenderService>()) rs->remove(this);
}

float Camera::aspect() const { return float(Screen::width()) / float(Screen::height()); }

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // Unit scale keeps the object's own scale out of the view.
  Mat4 pose = TRS(t.position(), t.rotation(), Vec3(1));
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(pose);
}

Mat4 Camera::projectionMatrix() const {
  float n = std::max(nearClipPlane, 1e-4f);
  // Keeps far beyond near, as equal planes would divide by 0 in the projection.
  float f = std::max(farClipPlane, n * 1.001f);
  return glm::perspective(Clamp(fieldOfView, 1, 179) * kDeg2Rad, aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Transform& t = transform();
  Vec3 local = Inverse(t.rotation()) * (world - t.position());
  float z = safeDepth(local.z);
  float th = tanHalfFov(fieldOfView);
  // At 90 degrees th is 1, so a point 5 up at depth 10 lands at y = 0.5 + 0.5 × 5 / 10 = 0.75. The
  // depth returned is the true one, not the nudged one.
  return {0.5f + 0.5f * local.x / (z * th * aspect()), 0.5f + 0.5f * local.y / (z * th), local.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  const Transform& t = transform();
  float th = tanHalfFov(fieldOfView);
  // Exact inverse of the projection above; at depth 0 every viewport point becomes the camera's
  // position.
  Vec3 local{(2 * v.x - 1) * th * aspect() * v.z, (2 * v.y - 1) * th * v.z, v.z};
  return t.position() + t.rotation() * local;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 v = WorldToViewportPoint(world);
  return {v.x * float(Screen::width()), v.y * float(Screen::height()), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  return ViewportToWorldPoint({s.x / float(Screen::width()), s.y / float(Screen::height()), s.z});
}

void Camera::ScreenPointToRay(Vec2 pixel, Vec3& origin, Vec3& direction) const {
  origin = ScreenToWorldPoint({pixel, nearClipPlane});
  // A second point one unit deeper on the same sight line gives the direction.
  direction = Normalized(ScreenToWorldPoint({pixel, nearClipPlane + 1}) - origin);
}

}  // namespace lb
