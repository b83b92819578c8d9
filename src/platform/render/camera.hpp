#pragma once
// The perspective camera. It looks along its object's +Z with +X to the right of the screen and +Y up; the
// projections below work without a window (they use `Screen` for the aspect ratio and pixel sizes).
//
// Viewport points: x and y run 0..1 from the bottom-left of the screen, z is the depth in front of the camera
// along its forward axis in world units (negative behind it). Screen points are the same in pixels.

#include "platform/core/component.hpp"
#include "platform/math/math.hpp"

namespace lb {

class Camera : public Component {
  LB_COMPONENT(Camera)
 public:
  float fieldOfView = 60;        ///< vertical, degrees (1..179)
  float nearClipPlane = 0.3f;    ///< world units, > 0
  float farClipPlane = 1000;     ///< world units, > nearClipPlane

  /// The enabled camera on an active object tagged "MainCamera" in the current world (the first one enabled
  /// when there are several), or nullptr. Transient: do not keep the pointer across frames.
  static Camera* main();
  static Camera* main(const World& world);

  /// Screen width over height.
  float aspect() const;
  /// World to OpenGL eye space: the inverse camera pose followed by the Z flip (eye space looks along −Z).
  Mat4 viewMatrix() const;
  /// OpenGL clip space from eye space.
  Mat4 projectionMatrix() const;

  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  /// The world ray through a pixel: starts on the near plane, `direction` is a unit vector.
  void ScreenPointToRay(Vec2 pixel, Vec3& origin, Vec3& direction) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace lb
