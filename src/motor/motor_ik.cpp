// CharacterMotor — inverse kinematics driver.
//   updateIK   blends the arm, head and hip corrections toward edges and ropes, on top of the animated pose
//
// Each correction uses the intensities and smoothed offsets of the previous step; the goals worked out here take
// effect from the next step on. The bones must hold this frame's animated pose (the animators run before the late
// step), and the corrections last until the next evaluation overwrites them.

#include "motor/character_motor.hpp"

#include "motor/edge.hpp"
#include "motor/rope.hpp"
#include "platform/animation/animator.hpp"

#include <cmath>

namespace lb {

namespace {
constexpr float kFullHoldSwing = 30;      // degrees of rope swing at which arms and head hold on, climbing or not
constexpr float kIntensityRate = 10;      // 1/s, easing of the three intensities
constexpr float kOffsetRate = 4;          // 1/s, easing of the hip and head offsets toward their goals
constexpr float kLiveIntensity = 0.01f;   // a correction this faint or fainter is not applied
constexpr float kClimbingHipOffset = 0.05f;  // how far the hips hang along the rope's forward while climbing...
constexpr float kHangingHipOffset = 0.25f;   // ...and while hanging still, before the lean takes its share
constexpr float kHipsBelowGrip = 0.2f;    // units the hips sag below their standing place under the hands
constexpr float kHipPull = 4;             // hip catch-up per unit of offset and per second of frame time
constexpr float kHeadAheadOfGrip = 0.4f;  // units in front of the grip point the head swings toward
constexpr float kHandsBehindGrip = 0.15f;
constexpr float kHandSpread = 0.1f;       // the left hand below the grip centre, the right above
constexpr float kHandAcross = 0.03f;      // and a little to either side of the rope
constexpr float kHeadClearance = 0.6f;    // the head leans to keep at least this far in front of the grip

// One solve of a chain toward a world point; the solver always serves the same chain, so it is set every time.
void reach(IK& solver, IKChain& chain, GameObject& end, Vec3 goal, float weight) {
  solver.Target = &end;
  solver.Bones = chain.Bones;
  solver.UpdateMove(goal, 0, weight, chain.Iterations);
}
}  // namespace

void CharacterMotor::updateIK(float dt) {
  GameObject* leftHand = IK.LeftHand.get();
  GameObject* rightHand = IK.RightHand.get();
  GameObject* head = IK.Head.get();
  Transform* hips = _animator ? _animator->GetBoneTransform(HumanBone::Hips) : nullptr;
  Rope* held = _handGrabbedRope.Object.get();
  const bool onRope = IsHangingOnRope() && held;
  const float s = Direction == CharacterDirection::Left ? 1.0f : -1.0f;

  // 1. start values
  float hipOffset = _ropeHipOffset;
  Vec3 hipGoal(0);
  Vec3 headGoal(0);

  // 2. intensity goals: on a rope the arms and head hold on while hanging still or swinging hard, and let go as
  // the character climbs a rope that hangs still
  float headIntensityGoal = 0;
  float hipIntensityGoal = 0;
  if (onRope) {
    const float swing = std::abs(Clamp(_ropeAngle / kFullHoldSwing, -1, 1));
    const float climb = std::abs(_ropeClimb);
    headIntensityGoal = 1 - climb * climb * climb * climb * (1 - swing);
    hipIntensityGoal = 1;
  } else {
    _relativeHeadPosition = Vec3(0);
  }

  // 3. edge grip, whatever the intensity
  float armIntensityGoal = headIntensityGoal;
  if (Edge* edge = _edge.get(); edge && IsHangingOnEdge()) {
    armIntensityGoal = _isEdgeClimbing ? headIntensityGoal : 1;
    // The offsets kept from the last rope hang would drag the second pass below off the grip points: on an edge
    // the second pass aims each hand where the grip put it.
    _relativeLeftHandPosition = Vec3(0);
    _relativeRightHandPosition = Vec3(0);
    if (leftHand) reach(_leftArmIK, IK.LeftArmChain, *leftHand, edge->LeftPoint(), _armIKIntensity);
    if (rightHand) reach(_rightArmIK, IK.RightArmChain, *rightHand, edge->RightPoint(), _armIKIntensity);
  }

  // 4. grip point on the held piece
  const Vec3 grip = onRope ? held->transform().position() + held->Up() * _relativeHeadHeight : Vec3(0);

  // 5. hip goal, along the rope below the hands (the offset is the previous step's)
  if (onRope) {
    hipOffset = IsRopeClimbing() ? kClimbingHipOffset : kHangingHipOffset;
    Vec3 h;
    if (const Rope* lower = _nearestHipRope.get())
      h = lower->transform().position() + lower->Up() * _relativeHipHeight + s * lower->Forward() * _ropeHipOffset;
    else
      h = grip + (hipPosition() - handPosition()) - held->Up() * kHipsBelowGrip + s * held->Forward() * _ropeHipOffset;
    if (hips) hipGoal = h - hips->position();
  }

  // 6. hip correction, catching up faster the further off it is (on the engine's frame time)
  if (hips && _hipIKIntensity > kLiveIntensity) {
    const Vec3 from = hips->position();
    const float distance = Length(_relativeHipPosition);
    const float share = _hipIKIntensity * (kHipPull * distance + kHipPull * time().deltaTime());
    hips->setPosition(Lerp(from, from + _relativeHipPosition, share));
  }

  // 7. head goal: swung at its present distance from the hips toward a point ahead of the grip, raised by a fifth
  // of the height along the rope below
  if (const Rope* lower = _nearestHipRope.get(); onRope && lower && head && hips) {
    const Vec3 h = hips->position();
    const Vec3 ahead = grip + s * held->Forward() * kHeadAheadOfGrip;
    const float reachOfHead = Distance(head->transform().position(), h);
    const Vec3 t = h + Normalized(ahead - h) * reachOfHead + lower->Up() * (headHeight() - handHeight());
    headGoal = t - head->transform().position();
  }

  // 8. head and upper-body correction
  if (head && _headIKIntensity > kLiveIntensity)
    reach(_headIK, IK.UpperBodyChain, *head, head->transform().position() + _relativeHeadPosition, _headIKIntensity);

  // 9. hands around the rope, a little behind the grip point; off the rope the last offsets are kept
  if (onRope) {
    const Vec3 f = held->Forward();
    const Vec3 u = held->Up();
    const Vec3 b = grip - s * f * kHandsBehindGrip;
    const Vec3 w = glm::cross(u, f);
    _relativeLeftHandPosition =
        leftHand ? b - u * kHandSpread + w * kHandAcross - leftHand->transform().position() : Vec3(0);
    _relativeRightHandPosition =
        rightHand ? b + u * kHandSpread - w * kHandAcross - rightHand->transform().position() : Vec3(0);
  }

  // 10. hand goals, worked out only for the steps below that use them (reading a hand's place makes the whole arm
  // work out its world matrices)
  const bool armsLive = _armIKIntensity > kLiveIntensity;
  const bool leaning = onRope && !IsRopeClimbing() && (leftHand || rightHand);
  const bool goals = armsLive || leaning;
  const Vec3 leftGoal = goals && leftHand ? leftHand->transform().position() + _relativeLeftHandPosition : Vec3(0);
  const Vec3 rightGoal = goals && rightHand ? rightHand->transform().position() + _relativeRightHandPosition : Vec3(0);

  // 11. arm correction (a second pass while hanging on an edge)
  if (armsLive) {
    if (leftHand) reach(_leftArmIK, IK.LeftArmChain, *leftHand, leftGoal, _armIKIntensity);
    if (rightHand) reach(_rightArmIK, IK.RightArmChain, *rightHand, rightGoal, _armIKIntensity);
  }

  // 12. rope lean: what the hands still miss along the rope's forward shifts the hips, and the head leans out to
  // keep clear of the grip
  if (leaning) {
    const Vec3 f = s * held->Forward();
    GameObject* hand = leftHand ? leftHand : rightHand;
    const Vec3 goal = leftHand ? leftGoal : rightGoal;
    const float miss = glm::dot(f, hand->transform().position() - goal) * _armIKIntensity;
    if (head) {
      const float e = glm::dot(f, head->transform().position() - goal);
      if (e < kHeadClearance) headGoal += f * (kHeadClearance - e);
    }
    hipOffset -= miss;
  }

  // 13. easing on the character's time
  const float r = dt * kIntensityRate;
  _armIKIntensity = Lerp(_armIKIntensity, armIntensityGoal, r);
  _headIKIntensity = Lerp(_headIKIntensity, headIntensityGoal, r);
  _hipIKIntensity = Lerp(_hipIKIntensity, hipIntensityGoal, r);
  _ropeHipOffset = hipOffset;
  _relativeHipPosition = Lerp(_relativeHipPosition, hipGoal, dt * kOffsetRate);
  _relativeHeadPosition = Lerp(_relativeHeadPosition, headGoal, dt * kOffsetRate);
}

}  // namespace lb
