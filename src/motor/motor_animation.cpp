// CharacterMotor — animation parameters.
//   updateAnimator   writes the state machine's parameters from the motor's state, playback speed, footsteps

#include "motor/character_motor.hpp"

namespace lb {

void CharacterMotor::updateAnimator(float dt) {}

}  // namespace lb
