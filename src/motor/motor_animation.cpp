// CharacterMotor — animation parameters.
//   updateAnimator   writes the state machine's parameters from the motor's state, playback speed, footsteps
//
// The motor never plays states itself: it only writes parameters (every one on every late step, in a fixed
// order) and the state machine asset decides what plays.

#include "motor/character_motor.hpp"

#include "motor/edge.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/rigidbody.hpp"

#include <cmath>

namespace lb {

namespace {
constexpr float kWalkDampTime = 0.05f;     // s: "Walk" eases toward the input so blends do not pop
constexpr float kFootChangeLow = 0.2f;     // cycle phases where the leading foot changes
constexpr float kFootChangeHigh = 0.7f;
constexpr float kStepSpeed = 1;            // units/s of horizontal speed below which no footstep sounds
constexpr float kJumpLegHold = 0.5f;       // s after a landing during which "JumpLeg" keeps its take-off value
constexpr float kRopeClimbing = 0.1f;      // rope climb value above which the climbing state plays
constexpr float kFullSwingAngle = 30;      // degrees of rope swing that read as a full "Swing"
constexpr int kBodyLayer = 0;

// The parameters written every late step, each remembering its place in the controller. One set serves every
// motor: the characters share their controller.
struct Parameters {
  AnimatorParameter JumpLeg{"JumpLeg"}, Walk{"Walk"}, IsJumping{"IsJumping"}, IsGrounded{"IsGrounded"},
      IsPushing{"IsPushing"}, IsHangingOnEdge{"IsHangingOnEdge"}, IsHangingOnRope{"IsHangingOnRope"},
      IsEdgeJumping{"IsEdgeJumping"}, KnockOut{"KnockOut"}, KeepFalling{"KeepFalling"}, WasJustHit{"WasJustHit"},
      IsSliding{"IsSliding"}, IsEdgeClimbing{"IsEdgeClimbing"}, IsOnWall{"IsOnWall"},
      IsRopeClimbing{"IsRopeClimbing"}, Climb{"Climb"}, Turn{"Turn"}, ComboBreak{"ComboBreak"},
      SecondJump{"SecondJump"}, Swing{"Swing"};
};
Parameters parameter;

// The body's speed across the ground, units/s.
float horizontalSpeed(const Rigidbody* body) {
  if (!body) return 0;
  Vec3 v = body->velocity();
  v.y = 0;
  return glm::length(v);
}
}  // namespace

void CharacterMotor::updateAnimator(float dt) {
  Animator* animator = _animator.get();
  if (!animator) return;  // a character without an animator is refused by the data check

  // Foot value: +1 / −1 by the half of the walk cycle, times the input, mirrored when facing left. Its sign
  // tells which leg leads (negative: the left one); it is 0 without input.
  const float time = animator->GetCurrentAnimatorStateInfo(kBodyLayer).normalizedTime;
  const float phase = time - std::floor(time);
  const float half = (phase < kFootChangeLow || phase >= kFootChangeHigh) ? 1.0f : -1.0f;
  float foot = _movementInput * half;
  if (Direction == CharacterDirection::Left) foot = -foot;

  if (_isGrounded) {
    if (_jumpLegTimer > 0) _jumpLegTimer -= dt;
    else animator->SetFloat(parameter.JumpLeg, foot);

    if (foot != _currentFoot) {
      if (horizontalSpeed(_body.get()) > kStepSpeed && !_isSliding && _isOnWalkableSurface && _footDelay <= kEpsilon) {
        const Transform* bone = animator->GetBoneTransform(foot < 0 ? HumanBone::LeftFoot : HumanBone::RightFoot);
        const Vec3 at = bone ? bone->position() : transform().position();
        gameObject().SendMessage("OnStep", at);
        _footDelay = kStepInterval;
      }
      _currentFoot = foot;
    }
  } else {
    _jumpLegTimer = kJumpLegHold;  // "JumpLeg" holds the take-off leg until a while after the landing
  }

  // Read once: nothing below turns the body.
  const float heading = transform().eulerAngles().y;
  animator->SetFloat(parameter.Walk, std::abs(_movement) * directionStrength(heading), kWalkDampTime, dt);
  animator->SetBool(parameter.IsJumping, _isJumping);
  animator->SetBool(parameter.IsGrounded, _isGrounded);
  animator->SetBool(parameter.IsPushing, _isPushing);

  // Hanging shows only once the body is near the hanging height, so a grab from far below does not snap.
  bool hangingShown = false;
  if (const Edge* edge = _edge.get(); IsHangingOnEdge() && edge) {
    const float bodyHeight = height();
    const float hangingHeight = edge->Top() + Climbing.EdgeHeight - bodyHeight;
    hangingShown = std::abs(hangingHeight - transform().position().y) < bodyHeight * 0.5f;
  }
  animator->SetBool(parameter.IsHangingOnEdge, hangingShown);

  const bool onRope = IsHangingOnRope();
  animator->SetBool(parameter.IsHangingOnRope, onRope);
  animator->SetBool(parameter.IsEdgeJumping, _isEdgeJumping);
  animator->SetBool(parameter.KnockOut, _isFalling && !_hasBeganFalling);
  animator->SetBool(parameter.KeepFalling, !IsAlive || (_isFalling && !_isStandingUp));
  animator->SetBool(parameter.WasJustHit, _wasJustHit);
  animator->SetBool(parameter.IsSliding, _isSliding);
  animator->SetBool(parameter.IsEdgeClimbing, _isEdgeClimbing);
  animator->SetBool(parameter.IsOnWall, IsOnWall());
  animator->SetBool(parameter.IsRopeClimbing, onRope && std::abs(_ropeClimb) > kRopeClimbing);
  animator->SetFloat(parameter.Climb, _ropeClimb);

  animator->SetFloat(parameter.Turn, DeltaAngle(heading, WalkAngle()) / 180.0f);

  animator->SetBool(parameter.ComboBreak, _wantsToBreakCombo);
  animator->SetBool(parameter.SecondJump, _isSecondJumping);
  animator->speed = _speedUp;
  if (onRope) animator->SetFloat(parameter.Swing, Clamp(_ropeAngle / kFullSwingAngle, -1, 1));
}

}  // namespace lb
