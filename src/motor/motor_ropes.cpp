// CharacterMotor — ropes.
//   Grab, Release        rope pieces touching the body
//   updateRope           grabbing, holding and climbing a rope (late step)
//   ropeUp, ropeForward, currentRopeAngle, ideal*Rope   rope geometry around the held piece

#include "motor/character_motor.hpp"

#include "motor/rope.hpp"

namespace lb {

bool CharacterMotor::IsHangingOnRope() const { return static_cast<bool>(_handGrabbedRope.Object); }

void CharacterMotor::Grab(Rope& rope) {}

void CharacterMotor::Release(Rope& rope) {}

void CharacterMotor::updateRope(float dt) {}

Vec3 CharacterMotor::ropeUp() const { return kUp; }

Vec3 CharacterMotor::ropeForward() const { return Forward(); }

float CharacterMotor::currentRopeAngle() const { return 0; }

RopeBit CharacterMotor::idealHandGrabbedRope() { return {}; }

Rope* CharacterMotor::idealNearestHipRope() { return nullptr; }

Rope* CharacterMotor::idealLegGrabbedRope() { return nullptr; }

}  // namespace lb
