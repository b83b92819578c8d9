#pragma once
// The side-on follow camera: a dead zone framed by `Borders`, a side lead in the running direction, a vertical
// window, turning with the path and easing toward a zoom target. Its late step also runs the hit pause update.

#include "camera/camera_borders.hpp"
#include "platform/core/component.hpp"
#include "platform/math/math.hpp"
#include "platform/render/camera.hpp"

namespace lb {

class PlatformerCamera : public Component {
  LB_COMPONENT(PlatformerCamera)
 public:
  Ref<GameObject> Target;                      ///< the followed object; none: only the hit pause update runs
  Vec3 TargetOffset{1, 0, 0};                  ///< world units added (unrotated) to the look-at point
  float ShiftSpeed = 0.5f;                     ///< 1/s: easing of the side shift toward its goal while armed
  float Distance = 10;                         ///< world units behind the pivot, before zoom
  float Zoom = 1;                              ///< current zoom factor; eases toward the zoom target every step
  float TurnSpeed = 2;                         ///< 1/s: turning toward the target's path angle
  CameraBorders Borders{0.3f, 0.3f, 0.4f, 0.4f};  ///< viewport margins of the window

  /// Sets the zoom goal (a factor of `Distance`) and the easing rate toward it (1/s). Nothing else.
  void ZoomTo(float target, float speed);

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  /// The target's heading the view turns toward: its motor's next path angle, 90 without a motor.
  float targetPathAngle(bool upcoming) const;
  void reSnap(Vec3 targetPosition);
  void armSide(Vec3 targetPosition, float goal);

  Ref<Camera> _camera;
  float _zoomTarget = 1;
  float _zoomSpeed = 1;
  Quat _orientation{1, 0, 0, 0};
  Vec2 _offset{0};
  Vec3 _pivot{0};
  Vec3 _snappedTargetPosition{0};
  float _targetSide = 0;
  float _side = 0;
  bool _isUsingSide = false;
  float _sideTimeout = 0;
};

}  // namespace lb
