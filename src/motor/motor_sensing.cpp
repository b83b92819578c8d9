// CharacterMotor — sensing.
//   isSolidHit, castRay      what the probes count, and the one way they cast
//   prepareSensing           gathers what lies around the capsule once for the probes that follow
//   updateGround             ground, walkable, slope and slide flags; landing ("OnLand")
//   findObstacle             one horizontal probe for walls and obstacles
//   updateWallAndObstacle    obstacle ahead on the ground, wall in the air, wall slide, wall-jump window end
//   updatePush               walking into a "Pushable" object
//   updateFall               the knock-down cycle through the states "Knock Out" and "Standing"
//   updateSlide              slide effects ("OnSlide")
//   KnockOut, StandUp        falling down and getting up

#include "motor/character_motor.hpp"

#include "motor/edge.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace lb {

namespace {
constexpr float kProbeLift = 0.1f;        // probes start this far above the feet
constexpr float kFlatGround = 0.99f;      // up · normal above this reads as flat (about 8.1°)
constexpr float kRadToDeg = 57.29578f;
constexpr float kSlopeProbeAhead = 0.1f;  // the slope confirmation ray starts this far ahead
constexpr float kLowObstacle = 0.3f;      // obstacle probes, as fractions of the capsule centre height
constexpr float kHighObstacle = 0.9f;
constexpr float kWallProbe = 0.5f;
constexpr float kWallJumpGrace = 0.1f;    // a wall touched this soon after a wall jump does not end it
constexpr float kWallInputToLookBack = 0.5f;
constexpr float kWallSlideSpeed = -1;     // falling faster than this along a wall slides down it
constexpr float kInvincibleWhileDown = 1;
constexpr float kWallSlideEffectLift = 0.5f;
constexpr float kSensingPadding = 0.1f;   // the gathered region reaches this far beyond the probes

float surfaceAngle(Vec3 normal) {
  float d = glm::dot(kUp, normal);
  return d > kFlatGround ? 0.0f : std::acos(Clamp(d, -1, 1)) * kRadToDeg;
}

bool isInState(const Animator& animator, const char* state) {
  return animator.GetCurrentAnimatorStateInfo(0).IsName(state) || animator.GetNextAnimatorStateInfo(0).IsName(state);
}
}  // namespace

bool CharacterMotor::isSolidHit(const RaycastHit& hit) const {
  const Collider* collider = hit.collider;
  if (!collider || collider->isTrigger) return false;
  const GameObject& other = collider->gameObject();
  return world().layers().Collides(gameObject().layer(), other.layer()) && &other != &gameObject();
}

int CharacterMotor::castRay(Vec3 origin, Vec3 direction, float length, std::vector<RaycastHit>& buffer) {
  return world().service<PhysicsWorld>().Raycast(origin, direction, length, buffer.data(),
                                                 static_cast<int>(buffer.size()));
}

void CharacterMotor::prepareSensing() {
  // The box around every probe below: ground and slope probes down from the lift, obstacle, wall and push probes
  // out from the capsule. A probe that leaves it (a setting changed by a handler) still casts through the world.
  const CapsuleCollider& capsule = *_capsule;
  const float c = capsule.center.y;
  const float heights[] = {kProbeLift,        -Air.GroundThreshold, c * kLowObstacle,
                           c * kHighObstacle, c * kWallProbe,       c * height() * 0.5f};
  const float reach = std::max({kSlopeProbeAhead, capsule.radius + Walk.ObstacleThreshold,
                                capsule.radius + Wall.Threshold, capsule.radius + Walk.PushThreshold});
  const auto [low, high] = std::minmax_element(std::begin(heights), std::end(heights));
  const Vec3 p = transform().position();
  const Vec3 lo = p + Vec3(-reach, *low, -reach) - Vec3(kSensingPadding);
  const Vec3 hi = p + Vec3(reach, *high, reach) + Vec3(kSensingPadding);
  world().service<PhysicsWorld>().PrepareQueries(Bounds::FromMinMax(lo, hi));
}

void CharacterMotor::updateGround() {
  const bool wasGrounded = _isGrounded;
  _isOnSlope = _isSliding = _isOnWalkableSurface = _isGrounded = false;

  const Vec3 origin = transform().position() + kUp * kProbeLift;
  const float length = Air.GroundThreshold + kProbeLift;
  const int count = castRay(origin, -kUp, length, _raycastHits);
  for (int i = 0; i < count; ++i) {
    const RaycastHit& hit = _raycastHits[i];
    if (!isSolidHit(hit)) continue;
    if (hit.collider->gameObject().layer() == kLayerCharacter) {
      // Nobody stands on another's head: walk off it.
      _movementInput = Direction == CharacterDirection::Right ? 1.0f : -1.0f;
      continue;
    }
    const float angle = surfaceAngle(hit.normal);
    if (angle < Slope.MaxWalkAngle) _isOnWalkableSurface = true;
    if (Slope.MinSlopeAngle < angle && angle < Slope.MaxSlopeAngle &&
        glm::dot(transform().forward(), hit.normal) > 0) {
      const Vec3 ahead = origin + transform().forward() * kSlopeProbeAhead;
      const int confirmations = castRay(ahead, -kUp, length, _secondaryRaycastHits);
      for (int j = 0; j < confirmations; ++j) {
        const RaycastHit& slope = _secondaryRaycastHits[j];
        if (!isSolidHit(slope) || slope.collider->gameObject().layer() == kLayerCharacter) continue;
        const float slopeAngle = surfaceAngle(slope.normal);
        if (Slope.MinSlopeAngle < slopeAngle && slopeAngle < Slope.MaxSlopeAngle) _isOnSlope = _isSliding = true;
      }
    }
    if (!wasGrounded && _landDelay <= kEpsilon) {
      gameObject().SendMessage("OnLand", -_body->velocity().y);
      _landDelay = kLandMessageGap;
    }
    _isGrounded = true;
  }
  if (_isGrounded) _canDoSecondJump = true;
}

GameObject* CharacterMotor::findObstacle(float directionAngle, float height, float threshold, Vec3& normal) {
  const CapsuleCollider& capsule = *_capsule;
  const Vec3 dir = YawDirection(directionAngle);
  const Vec3 origin = transform().position() + kUp * (capsule.center.y * height);
  const int count = castRay(origin, dir, capsule.radius + threshold, _raycastHits);
  for (int i = 0; i < count; ++i) {
    const RaycastHit& hit = _raycastHits[i];
    if (!isSolidHit(hit)) continue;
    GameObject& other = hit.collider->gameObject();
    if (other.layer() == kLayerCharacter) continue;
    if (std::acos(Clamp(glm::dot(kUp, hit.normal), -1, 1)) * kRadToDeg > Wall.MinAngle) {
      normal = -dir;  // back toward the character, not the surface normal
      return &other;
    }
  }
  normal = Vec3(0);
  return nullptr;
}

void CharacterMotor::updateWallAndObstacle() {
  const float w = WalkAngle();
  _isWallSliding = false;
  Vec3 discarded;
  if (_isGrounded) {
    GameObject* obstacle = findObstacle(w, kLowObstacle, Walk.ObstacleThreshold, discarded);
    if (!obstacle) obstacle = findObstacle(w, kHighObstacle, Walk.ObstacleThreshold, discarded);
    _obstacle = obstacle;
    _wall = nullptr;
    return;
  }

  bool behind = false;
  _wall = findObstacle(w, kWallProbe, Wall.Threshold, _wallNormal);
  if (!_wall && std::abs(_movementInput) < kWallInputToLookBack) {
    _wall = findObstacle(w - 180, kWallProbe, Wall.Threshold, _wallNormal);
    behind = static_cast<bool>(_wall);
  }
  if (_wall && _wallJumpTimer > 0 && _wallJumpTimer < Wall.JumpTime - kWallJumpGrace) {
    _wallJumpTimer = 0;
    if (behind && !_edge) Direction = Flipped(Direction);
  }
  _obstacle = nullptr;
  if (!IsHangingOnEdge() && _wall && _body->velocity().y < kWallSlideSpeed) _isWallSliding = true;
}

void CharacterMotor::updatePush() {
  _isPushing = false;
  const CapsuleCollider& capsule = *_capsule;
  const Vec3 origin = transform().position() + kUp * (capsule.center.y * height() * 0.5f);
  const int count = castRay(origin, Forward(), Walk.PushThreshold + capsule.radius, _raycastHits);
  for (int i = 0; i < count; ++i) {
    const RaycastHit& hit = _raycastHits[i];
    if (isSolidHit(hit) && hit.collider->gameObject().CompareTag("Pushable")) _isPushing = true;
  }
}

void CharacterMotor::updateFall() {
  if (!_isFalling) {
    _isStandingUp = _isTemporaryFall = _hasBeganFalling = false;
    return;
  }
  if (_isTemporaryFall && IsAlive) _wantsToStandUp = true;

  const Animator& animator = *_animator;
  if (isInState(animator, "Knock Out")) {
    _hasBeganFalling = true;
    return;
  }
  if (!_hasBeganFalling) return;
  // Lying after the knock-down animation makes the character invincible; a dead one re-arms it for good.
  if (_invincibilityTimer <= kEpsilon) _invincibilityTimer = kInvincibleWhileDown;
  const bool standing = isInState(animator, "Standing");
  if (_wantsToStandUp && _isGrounded) {
    _wantsToStandUp = false;
    _isStandingUp = true;
    if (standing) _isFalling = false;
    return;
  }
  if (standing) _hasBeganFalling = false;
}

void CharacterMotor::updateSlide() {
  if (!_isSliding && !_isWallSliding) return;
  const Vec3 lift = _isWallSliding ? kUp * kWallSlideEffectLift : Vec3(0);
  gameObject().SendMessage("OnSlide", transform().position() + lift);
}

void CharacterMotor::KnockOut(bool isTemporary) {
  if (_invincibilityTimer > kEpsilon) return;
  const bool temporary = isTemporary && IsAlive;
  if (!temporary) _isStandingUp = false;
  _isTemporaryFall = temporary;
  if (!_isFalling) {
    _isFalling = true;
    _hasBeganFalling = false;
  }
}

void CharacterMotor::StandUp() {
  if (IsAlive) _wantsToStandUp = true;
}

}  // namespace lb
