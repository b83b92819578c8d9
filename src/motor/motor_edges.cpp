// CharacterMotor — edges.
//   IsHangingOnEdge   whether the candidate edge holds the character (remembers the answer)
//   Grab, Release     candidate edge in and out of reach (physics callbacks)
//   updateEdgePoints  where the character stands relative to an edge
//   updateEdge        carries a hanging character along with its edge (late step)
//   applyEdge         pulls a hanging character under the lip and climbs it over (fixed step)

#include "motor/character_motor.hpp"

#include "motor/edge.hpp"
#include "platform/animation/animator.hpp"
#include "platform/physics/rigidbody.hpp"

#include <algorithm>

namespace lb {

namespace {
constexpr float kLeastLipAboveFeet = 0.5f;  // a lower lip is stepped over, not hung from
constexpr float kGrabAfterJump = 0.1f;      // the jump timer must be below this: no catch in a jump's first 0.15 s
constexpr float kClimbRise = 1.6f;          // body heights risen over one play of "Climb"
constexpr float kHangPull = 10;             // 1/s, pull under the edge's origin
constexpr int kBodyLayer = 0;
}  // namespace

bool CharacterMotor::IsHangingOnEdge() {
  Edge* edge = _edge.get();
  if (!edge) return false;
  if (edge->Top() < transform().position().y + kLeastLipAboveFeet && !_isEdgeClimbing) return false;
  // A rising character does not catch the edge; one already hanging keeps it.
  if (!_wasHangingOnEdge && _body && _body->velocity().y > 0) return false;
  const bool facesPlatform = glm::dot(transform().forward(), edge->transform().right()) > 0;
  _wasHangingOnEdge = facesPlatform;
  return facesPlatform;
}

void CharacterMotor::Grab(Edge& edge) {
  if (IsHangingOnRope() || IsHangingOnEdge() || _isEdgeClimbing || !(_jumpTimer < kGrabAfterJump)) return;
  if (&edge != _edge.get()) updateEdgePoints(edge);
  _edge = &edge;
}

void CharacterMotor::Release(Edge& edge) {
  if (&edge != _edge.get()) return;
  _isEdgeJumping = false;
  _isEdgeClimbing = false;
  _wasHangingOnEdge = false;
  _edge = nullptr;
}

void CharacterMotor::updateEdgePoints(Edge& edge) {
  _lastEdgeRelevantPosition = transform().position();
  _lastLocalPointOnEdge = edge.transform().InverseTransformPoint(_lastEdgeRelevantPosition);
}

void CharacterMotor::updateEdge() {
  if (!IsHangingOnEdge()) return;
  Edge& edge = *_edge;
  const Vec3 moved = edge.transform().TransformPoint(_lastLocalPointOnEdge) - _lastEdgeRelevantPosition;
  transform().setPosition(transform().position() + moved);
  updateEdgePoints(edge);
}

void CharacterMotor::applyEdge(float dt) {
  if (_isEdgeClimbing) {
    // Root motion by hand: the clip itself stays in place, so the climb is spread over the state's length.
    const AnimatorStateInfo state = _animator->GetCurrentAnimatorStateInfo(kBodyLayer);
    if (!state.IsName("Climb") || !(state.length > 0)) return;
    Edge* edge = _edge.get();
    // A ledge gone mid-climb without its leave reaching us: the climb goes on along the last right axis for one play of
    // the state, then ends instead of lifting the character for ever.
    if (!edge && state.normalizedTime >= 1) {
      _isEdgeClimbing = false;
      return;
    }
    if (edge) _lastEdgeRight = edge->transform().right();
    const Vec3 step = (kUp * height() * kClimbRise + _lastEdgeRight) * dt / state.length;
    transform().setPosition(transform().position() + step);
    return;
  }
  if (!IsHangingOnEdge()) return;
  _isEdgeJumping = false;
  const Vec3 position = transform().position();
  const Vec3 target = _edge->TopPoint() + kUp * (Climbing.EdgeHeight - height());
  const Vec3 p = Lerp(position, target, dt * kHangPull);
  transform().setPosition(Vec3(p.x, std::max(p.y, position.y), p.z));  // the pull never lowers the character
}

}  // namespace lb
