#include "camera/platformer_camera.hpp"

#include "characters/hit_pause_manager.hpp"
#include "motor/character_motor.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/time.hpp"

namespace lb {

namespace {
constexpr float kDefaultPathAngle = 90;   // a target without a motor runs along world +X
constexpr float kSideFadeRate = 4;        // 1/s: how fast an unarmed side shift dies away
constexpr float kStillDistance = 0.1f;    // world units along the view's right axis that still count as standing
constexpr float kSideTimeout = 0.5f;      // s standing still before the side shift disarms
constexpr float kPullInset = 0.05f;       // the lead holds the target this far inside the side line

Quat yawFrame(float pathAngle) { return AngleAxis(pathAngle - 90, kUp); }
}  // namespace

LB_REGISTER_COMPONENT(PlatformerCamera) {
  type.field("Target", &PlatformerCamera::Target);
  type.field("TargetOffset", &PlatformerCamera::TargetOffset);
  type.field("ShiftSpeed", &PlatformerCamera::ShiftSpeed);
  type.field("Distance", &PlatformerCamera::Distance);
  type.field("Zoom", &PlatformerCamera::Zoom);
  type.field("TurnSpeed", &PlatformerCamera::TurnSpeed);
  type.field("Borders", &PlatformerCamera::Borders);
  type.state("_camera", &PlatformerCamera::_camera);
  type.state("_zoomTarget", &PlatformerCamera::_zoomTarget);
  type.state("_zoomSpeed", &PlatformerCamera::_zoomSpeed);
  type.state("_orientation", &PlatformerCamera::_orientation);
  type.state("_offset", &PlatformerCamera::_offset);
  type.state("_pivot", &PlatformerCamera::_pivot);
  type.state("_snappedTargetPosition", &PlatformerCamera::_snappedTargetPosition);
  type.state("_targetSide", &PlatformerCamera::_targetSide);
  type.state("_side", &PlatformerCamera::_side);
  type.state("_isUsingSide", &PlatformerCamera::_isUsingSide);
  type.state("_sideTimeout", &PlatformerCamera::_sideTimeout);
}

void PlatformerCamera::ZoomTo(float target, float speed) {
  _zoomTarget = target;
  _zoomSpeed = speed;
}

void PlatformerCamera::Awake() { _camera = GetComponent<Camera>(); }

float PlatformerCamera::targetPathAngle(bool upcoming) const {
  GameObject* target = Target.get();
  CharacterMotor* motor = target ? target->GetComponent<CharacterMotor>() : nullptr;
  if (!motor) return kDefaultPathAngle;
  return upcoming ? motor->NextAngle() : motor->Angle;
}

void PlatformerCamera::OnEnable() {
  float angle = kDefaultPathAngle;
  if (GameObject* target = Target.get()) {
    angle = targetPathAngle(false);
    _pivot = target->transform().position();
  }
  _orientation = yawFrame(angle);
  Vec3 local = Inverse(_orientation) * (transform().position() - _pivot);
  _offset = Vec2(local.x, local.y);
}

void PlatformerCamera::reSnap(Vec3 targetPosition) {
  _snappedTargetPosition = targetPosition;
  _sideTimeout = 0;
}

void PlatformerCamera::armSide(Vec3 targetPosition, float goal) {
  reSnap(targetPosition);
  _isUsingSide = true;
  _side = goal > 0 ? Clamp(_side, 0, 1) : Clamp(_side, -1, 0);
  _targetSide = goal;
}

void PlatformerCamera::LateUpdate() {
  HitPauseManager::Update();
  GameObject* target = Target.get();
  if (!target) return;
  Camera* camera = _camera.get();
  if (!camera) return;  // a camera object without its Camera cannot project; the data check names it

  const float dt = time().deltaTime();
  Transform& self = transform();
  const Vec3 targetPosition = target->transform().position();

  // Turning and zoom.
  _orientation = Lerp(_orientation, yawFrame(targetPathAngle(true)), Clamp(dt * TurnSpeed, 0, 1));
  Zoom = Zoom + (_zoomTarget - Zoom) * Clamp(dt * _zoomSpeed, 0, 1);

  const Vec3 v = camera->WorldToViewportPoint(targetPosition);

  // Arming the side shift: re-armed in every step the target stands beyond a side line.
  if (v.x <= Borders.Left) armSide(targetPosition, +1);
  else if (v.x > 1 - Borders.Right) armSide(targetPosition, -1);

  // Vertical window: back onto the crossed line in one step, no easing.
  const Vec3 up = self.up();
  const Vec3 right = self.right();
  bool crossed = false;
  Vec3 line{0};
  if (v.y < Borders.Bottom) {
    line = camera->ViewportToWorldPoint(Vec3(v.x, Borders.Bottom, v.z));
    crossed = true;
  } else if (v.y > 1 - Borders.Top) {
    line = camera->ViewportToWorldPoint(Vec3(v.x, 1 - Borders.Top, v.z));
    crossed = true;
  }
  if (crossed) _offset.y -= glm::dot(up, line - targetPosition);

  // Easing the side.
  if (_isUsingSide) _side = Lerp(_side, _targetSide, Clamp(dt * ShiftSpeed, 0, 1));
  else _side = Lerp(_side, 0, Clamp(dt * kSideFadeRate, 0, 1));

  // Tracking the armed side: keep it while the target goes on the way it went, flip on a turn-back, disarm
  // after it has stood still for a while.
  if (!_isUsingSide) {
    _sideTimeout = 0;
  } else {
    const float moved = glm::dot(targetPosition - _snappedTargetPosition, right);
    bool still = false;
    if (_targetSide < 0) {
      if (moved > kStillDistance) reSnap(targetPosition);
      else if (moved < -kStillDistance) {
        reSnap(targetPosition);
        _targetSide = +1;
      } else still = true;
    } else {
      if (moved < -kStillDistance) reSnap(targetPosition);
      else if (moved > kStillDistance) {
        reSnap(targetPosition);
        _targetSide = -1;
      } else still = true;
    }
    if (still) {
      _sideTimeout += dt;
      if (_sideTimeout > kSideTimeout) _isUsingSide = false;
    }
  }

  // Horizontal pull by the current strength of the side shift, armed or not.
  Vec3 lead{0};
  float strength = 0;
  if (_targetSide >= 0) {
    lead = camera->ViewportToWorldPoint(Vec3(1 - Borders.Right - kPullInset, v.y, v.z));
    strength = Clamp(_side, 0, 1);
  } else {
    lead = camera->ViewportToWorldPoint(Vec3(Borders.Left + kPullInset, v.y, v.z));
    strength = Clamp(-_side, 0, 1);
  }
  _offset.x -= glm::dot(right, lead - targetPosition) * strength;

  // Placement against the previous pivot, then re-anchoring on the new one: the offset absorbs the target's
  // motion, which is what makes the dead zone.
  const Vec3 back = _orientation * Vec3(_offset.x, _offset.y, -(Zoom * Distance));
  const Vec3 look = _orientation * Vec3(_offset.x, _offset.y, 0) + TargetOffset;
  const Vec3 position = _pivot + back;
  self.setPositionAndRotation(position, LookRotation((_pivot + look) - position, kUp));

  _pivot = targetPosition;
  const Vec3 local = Inverse(_orientation) * (self.position() - _pivot);
  _offset = Vec2(local.x, local.y);
}

}  // namespace lb
