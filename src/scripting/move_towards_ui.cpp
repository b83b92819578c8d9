/*
 * Each frame eases the speed, projects the target onto the screen, steps a stored screen position
 * towards it and turns that back into a world position. The stored position is read from the
 * object only when a move begins; from then on it leads and the object follows.
 */
#include "scripting/move_towards_ui.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/screen.hpp"
#include "platform/ui/rect_transform.hpp"

namespace lb {

LB_REGISTER_COMPONENT(MoveTowardsUI) {
  type.field("Speed", &MoveTowardsUI::Speed);
  type.field("Target", &MoveTowardsUI::Target);
  type.field("StopOnArrival", &MoveTowardsUI::StopOnArrival);
  type.field("MoveInZ", &MoveTowardsUI::MoveInZ);
  type.field("Z", &MoveTowardsUI::Z);
  type.state("_targetSpeed", &MoveTowardsUI::_targetSpeed);
  type.state("_isMoving", &MoveTowardsUI::_isMoving);
  type.state("_previousScreenPosition", &MoveTowardsUI::_previousScreenPosition);
  type.method<&MoveTowardsUI::SetTargetSpeed>("SetTargetSpeed");
}

void MoveTowardsUI::Update() {
  GameObject* target = Target.get();
  Camera* camera = Camera::main(world());
  if (!target || !camera || Speed <= kEpsilon) {
    _isMoving = false;
    return;
  }
  const float dt = time().deltaTime();
  Speed = Lerp(Speed, _targetSpeed, dt);
  if (!_isMoving) _previousScreenPosition = camera->WorldToScreenPoint(transform().position());

  Vec3 goal;
  if (auto* rect = target->GetComponent<RectTransform>()) goal = Vec3(rect->screenPoint(), 0);
  else goal = camera->WorldToScreenPoint(target->transform().position());

  Vec3 offset = goal - _previousScreenPosition;
  // Depth ignores the target: it heads for Z, or adds nothing to the offset when MoveInZ is off.
  offset.z = MoveInZ ? Z - _previousScreenPosition.z : 0;
  // At Speed 0.5, a screen 1920 wide and a frame of 0.02 seconds, the step is 19.2.
  const float step = Speed * static_cast<float>(Screen::width()) * dt;
  if (Length(offset) <= step) {
    transform().setPosition(camera->ScreenToWorldPoint(goal));
    // Only a move that stepped in an earlier frame is announced, so an object resting on a target
    // it keeps does not send the message every frame.
    if (_isMoving) {
      _isMoving = false;
      // Cleared before the announcement, so an arrival list that sends the mover on is not undone.
      if (StopOnArrival) Target = nullptr;
      gameObject().SendMessage("OnFinishMove", MessageArg(target));
    }
    return;
  }
  _previousScreenPosition += Normalized(offset) * step;
  _isMoving = true;
  transform().setPosition(camera->ScreenToWorldPoint(_previousScreenPosition));
}

}  // namespace lb
