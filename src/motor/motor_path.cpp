// CharacterMotor — path and turns. The path is a line through an anchor (the last turn taken, or where the
// motor was created) along `Angle`; turns push and pop anchors.
//   InputTurn, IsLastTurn   taking and undoing turns
//   applyTurn               body yaw toward the walk angle (fixed step)
//   applyPath               snaps the body onto the path line (fixed step)

#include "motor/character_motor.hpp"

#include "motor/path_util.hpp"
#include "motor/turn.hpp"
#include "platform/core/world.hpp"

#include <cmath>

namespace lb {

namespace {
constexpr float kSameAngle = 0.01f;   // degrees
constexpr float kTurnAround = 160;    // beyond this the turning way is fixed by the new direction
}  // namespace

void CharacterMotor::InputTurn(lb::Turn& turn, float angle) {
  if (!_turns.empty() && _turns.back().Turn.get() == &turn &&
      std::abs(DeltaAngle(angle, _turns.back().PreviousAngle)) < kSameAngle) {
    Angle = _previousAngle = _nextAngle = _turns.back().PreviousAngle;
    _turns.pop_back();
    return;
  }
  if (std::abs(DeltaAngle(angle, Angle)) < kSameAngle) return;
  _turns.push_back(TurnDesc{&turn, turn.transform().position(), Angle});
  Angle = _previousAngle = _nextAngle = angle;
}

bool CharacterMotor::IsLastTurn(const lb::Turn& turn) const {
  return !_turns.empty() && _turns.back().Turn.get() == &turn;
}

void CharacterMotor::applyTurn(float dt) {
  if (_isFalling) return;  // a knocked-down character keeps its yaw
  const float y = transform().eulerAngles().y;
  float d = DeltaAngle(y, WalkAngle());
  // Turning around always goes the same way for a given new direction, through the yaw Angle + 90.
  if (std::abs(d) > kTurnAround &&
      ((d < 0 && Direction == CharacterDirection::Left) || (d > 0 && Direction == CharacterDirection::Right)))
    d = -d;
  const float yaw = Lerp(y, y + d, Walk.TurnSpeed * dt * _speedUp);
  transform().setEulerAngles(Vec3(0, yaw, 0));
}

void CharacterMotor::applyPath() {
  const Vec3 anchor = _turns.empty() ? _originalPosition : _turns.back().Position;
  const Vec3 c = Util::FindClosestToLine(anchor, anchor + YawDirection(Angle), transform().position());
  transform().setPosition(Vec3(c.x, transform().position().y, c.z));
}

}  // namespace lb
