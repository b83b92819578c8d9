/*
 * Steers a motor around a corner whose arms, Enter and Exit, point outward from the centre,
 * relative to the object's yaw. While the motor stays in the trigger, its heading selects the arm
 * to leave by; before the centre that angle is only announced, past it InputTurn takes or undoes
 * the turn.
 */
#include "motor/turn.hpp"

#include "motor/character_motor.hpp"
#include "platform/core/data_check.hpp"
#include "platform/physics/collider.hpp"

#include <algorithm>
#include <cmath>

namespace lb {

namespace {
// Strict, and in double precision on the single-precision dot products, so a character square across an arm
// or exactly at the centre stays put.
constexpr double kAlong = 0.01;
}  // namespace

LB_REGISTER_COMPONENT(Turn) {
  type.field("Enter", &Turn::Enter);
  type.field("Exit", &Turn::Exit);
  type.check<&Turn::CheckReferences>();
}

void Turn::CheckReferences(DataCheck& check) const {
  std::vector<Collider*> colliders;
  gameObject().GetComponents(colliders);
  if (std::none_of(colliders.begin(), colliders.end(), [](const Collider* c) { return c->isTrigger; }))
    check.error("", "a Turn without a trigger collider on its object is never taken");
  if (std::abs(DeltaAngle(Enter, Exit)) < 1) check.error("Exit", "the Turn's two arms point the same way");
}

float Turn::EnterAngle() const { return Enter + transform().eulerAngles().y; }
float Turn::ExitAngle() const { return Exit + transform().eulerAngles().y; }
Vec3 Turn::EnterDirection() const { return YawDirection(EnterAngle()); }
Vec3 Turn::ExitDirection() const { return YawDirection(ExitAngle()); }

void Turn::OnTriggerStay(Collider& other) {
  auto* motor = other.gameObject().GetComponent<CharacterMotor>();
  if (!motor) return;
  const Vec3 rel = Normalized(motor->transform().position() - transform().position());
  const Vec3 fwd = motor->Forward();

  float a;
  if (double(glm::dot(fwd, -EnterDirection())) > kAlong) a = ExitAngle();
  else if (double(glm::dot(fwd, -ExitDirection())) > kAlong) a = EnterAngle();
  else return;
  // The path angle of a character facing Left is opposite to its heading. With Enter 180, Exit 90
  // and no object yaw, walking in at yaw 0 gives 90; coming back facing Left at yaw 270 gives 180
  // + 180 = 360, which matches the stored previous angle 0, so InputTurn pops the turn.
  if (motor->Direction == CharacterDirection::Left) a += 180;

  if (double(glm::dot(rel, fwd)) > kAlong) motor->InputTurn(*this, a);
  else motor->InputNextAngle(a);  // not at the centre yet: only the camera starts turning
}

void Turn::OnTriggerExit(Collider& other) {
  if (auto* motor = other.gameObject().GetComponent<CharacterMotor>()) motor->CancelNextAngle();
}

}  // namespace lb
