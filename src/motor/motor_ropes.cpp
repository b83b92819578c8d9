// CharacterMotor — ropes.
//   Grab, Release        rope pieces touching the body (physics callbacks)
//   ideal*Rope           the touched pieces that span the hands, the hips and the legs
//   currentRopeAngle     how far the rope above the held piece leans, degrees
//   ropeUp, ropeForward  the rope's direction in the path plane and the path direction
//   updateRope           grabbing, holding and climbing a rope (late step)

#include "motor/character_motor.hpp"

#include "motor/rope.hpp"
#include "platform/animation/animator.hpp"

#include <algorithm>
#include <cmath>

namespace lb {

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kAngleEase = 10;         // 1/s, smoothing of the swing angle
constexpr float kHangBehind = 0.3f;      // units the body hangs behind the rope, away from where it faces...
constexpr float kClimbBehind = 0.15f;    // ...and while climbing, hugging it
constexpr float kHoldPull = 30;          // 1/s, pull of the body toward the held point once the grip is firm
constexpr float kGripFirmingRate = 2;    // the pull starts at a tenth and is full after 0.45 s of hanging
constexpr float kGripStart = 0.1f;

bool spans(const Rope& piece, Vec3 point) {
  const Vec3 up = piece.Up();
  return glm::dot(up, point - piece.Bottom()) > 0 && glm::dot(up, piece.Top() - point) > 0;
}

// Height of `point` along the piece's axis, from the piece's origin.
float heightAlong(const Rope& piece, Vec3 point) {
  return glm::dot(point - piece.transform().position(), piece.Up());
}
}  // namespace

bool CharacterMotor::IsHangingOnRope() const { return static_cast<bool>(_handGrabbedRope.Object); }

void CharacterMotor::Grab(Rope& rope) {
  for (const RopeBit& bit : _collidedRopeBits)
    if (bit.Object.get() == &rope) return;
  _collidedRopeBits.push_back(RopeBit{&rope, rope.transform().InverseTransformPoint(handPosition())});
}

void CharacterMotor::Release(Rope& rope) {
  // Entries of pieces that are gone go too: their leave event may have come while the reference read as none.
  std::erase_if(_collidedRopeBits, [&](const RopeBit& bit) { return !bit.Object || bit.Object.get() == &rope; });
}

// Each asks for its point only with pieces to try: measuring the capsule is most of the cost.
RopeBit CharacterMotor::idealHandGrabbedRope() {
  if (_collidedRopeBits.empty()) return {};
  const Vec3 hand = handPosition();
  for (const RopeBit& bit : _collidedRopeBits)
    if (const Rope* piece = bit.Object.get(); piece && spans(*piece, hand)) return bit;
  return {};
}

Rope* CharacterMotor::idealNearestHipRope() {
  if (_collidedRopeBits.empty()) return nullptr;
  const Vec3 hip = hipPosition();
  for (const RopeBit& bit : _collidedRopeBits)
    if (Rope* piece = bit.Object.get(); piece && spans(*piece, hip)) return piece;
  return nullptr;
}

Rope* CharacterMotor::idealLegGrabbedRope() {
  if (_collidedRopeBits.empty()) return nullptr;
  const Vec3 leg = legPosition();
  for (const RopeBit& bit : _collidedRopeBits)
    if (Rope* piece = bit.Object.get(); piece && spans(*piece, leg)) return piece;
  return nullptr;
}

float CharacterMotor::currentRopeAngle() const {
  Rope* held = _handGrabbedRope.Object.get();
  if (!held) return 0;
  const Vec3 n = Normalized(transform().InverseTransformDirection(held->OffsetToParent()));
  return std::atan2(-n.z, n.y) * kDegreesPerRadian;
}

Vec3 CharacterMotor::ropeForward() const { return AngleAxis(Angle, kUp) * kForward; }

Vec3 CharacterMotor::ropeUp() const {
  const Vec3 axis = AngleAxis(Angle, kUp) * -kForward;
  return AngleAxis(currentRopeAngle(), axis) * kUp;
}

void CharacterMotor::updateRope(float dt) {
  const RopeBit hand = idealHandGrabbedRope();
  Rope* H = hand.Object.get();
  Rope* P = idealNearestHipRope();
  Rope* L = idealLegGrabbedRope();

  // While merely hanging the grip stays on its piece until the head sinks below that piece's origin; while
  // climbing it moves to whichever piece spans the hands.
  const bool reconsider = H && (IsRopeClimbing() || !IsHangingOnRope() || _relativeHeadHeight < 0);
  if (reconsider) {
    Rope* held = _handGrabbedRope.Object.get();
    const bool allowed = _freeRopeTimer <= kEpsilon || H->Root() != _freeTimedRope.get() ||
                         (held && held->Root() == H->Root());
    if (allowed) {
      const Vec3 point = held ? held->transform().TransformPoint(_handGrabbedRope.LastLocalPosition) : handPosition();
      _handGrabbedRope = RopeBit{H, H->transform().InverseTransformPoint(point)};
      _relativeHeadHeight = heightAlong(*H, headPosition());
    }
  }

  if (!IsHangingOnRope()) {
    _legGrabbedRope = nullptr;
    _ropeAngle = 0;
    return;
  }
  Rope& held = *_handGrabbedRope.Object;

  if (reconsider) {
    _legGrabbedRope = L;
    _nearestHipRope = P;
    if (P) _relativeHipHeight = heightAlong(*P, hipPosition());
  } else if (!_legGrabbedRope) {
    _legGrabbedRope = L;
  }

  _wallJumpTimer = 0;
  _ropeAngle = Lerp(_ropeAngle, currentRopeAngle(), dt * kAngleEase);

  // Climbing: the climbing clips' vertical root motion slides the held point along the rope.
  const float rise = _animator->deltaPosition().y;
  if (std::abs(rise) > kEpsilon)
    _handGrabbedRope.LastLocalPosition +=
        held.transform().InverseTransformVector(ropeUp() * rise * Climbing.RopeClimbSpeed);

  // The hands go to the held point, kept in the character's path plane and at the piece's place along the path.
  const Vec3 position = transform().position();
  const Vec3 right = transform().right();
  const Vec3 forward = transform().forward();
  Vec3 g = held.transform().TransformPoint(_handGrabbedRope.LastLocalPosition);
  g += right * (glm::dot(position, right) - glm::dot(g, right));
  g += forward * (glm::dot(held.transform().position(), forward) - glm::dot(g, forward));
  const float behind = IsRopeClimbing() ? kClimbBehind : kHangBehind;
  g += ropeForward() * (Direction == CharacterDirection::Left ? behind : -behind);

  const float grip = Clamp(kGripFirmingRate * _hangTimer + kGripStart, 0, 1);
  transform().setPosition(Lerp(position, g - (handPosition() - position), dt * kHoldPull * grip));

  // Climbed off an end of the rope: the body has left the held piece.
  if (IsRopeClimbing()) {
    const bool touching = std::any_of(_collidedRopeBits.begin(), _collidedRopeBits.end(),
                                      [&](const RopeBit& bit) { return bit.Object.get() == &held; });
    if (!touching) {
      _freeTimedRope = held.Root();
      _handGrabbedRope = RopeBit{};
    }
  }
}

}  // namespace lb
