// CharacterMotor — inverse kinematics driver.
//   updateIK   blends the arm, head and hip corrections toward edges and ropes

#include "motor/character_motor.hpp"

namespace lb {

void CharacterMotor::updateIK(float dt) {}

}  // namespace lb
