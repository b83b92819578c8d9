#include "scripting/move_towards.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"

namespace lb {

// LB_REGISTER_COMPONENT spelled out: the math function of the same name hides the class in a template argument.
const ComponentType& MoveTowards::componentType() const { return *ComponentAccess<class MoveTowards>::registered; }
static const ComponentRegistrar<class MoveTowards> lbRegistrar_MoveTowards;
void MoveTowards::lbDescribe(ComponentTypeBuilder<class MoveTowards>& type) {
  type.field("Speed", &MoveTowards::Speed);
  type.field("Target", &MoveTowards::Target);
  type.field("StopOnArrival", &MoveTowards::StopOnArrival);
  type.state("_targetSpeed", &MoveTowards::_targetSpeed);
  type.state("_isMoving", &MoveTowards::_isMoving);
  type.method<&MoveTowards::SetTargetSpeed>("SetTargetSpeed");
}

void MoveTowards::Update() {
  GameObject* target = Target.get();
  if (!target || !Camera::main(world()) || Speed <= kEpsilon) {
    _isMoving = false;
    return;
  }
  const float dt = time().deltaTime();
  Speed = Lerp(Speed, _targetSpeed, dt);
  const Vec3 goal = target->transform().position();
  const Vec3 offset = goal - transform().position();
  const float step = Speed * dt;
  if (Length(offset) <= step) {
    transform().setPosition(goal);
    if (_isMoving) {
      _isMoving = false;
      // Cleared before the announcement, so an arrival list that sends the mover on is not undone.
      if (StopOnArrival) Target = nullptr;
      gameObject().SendMessage("OnFinishMove", MessageArg(target));
    }
    return;
  }
  transform().setPosition(transform().position() + Normalized(offset) * step);
  _isMoving = true;
}

}  // namespace lb
