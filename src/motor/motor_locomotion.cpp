// CharacterMotor — locomotion. Movement is strictly along the path: velocities are taken into the path frame
// (rotated by `Angle` about world up, z along the path), the path speed is replaced, the vertical speed kept and
// any speed across the path dropped.
//   applyMovement    one of: dash, edge-climb start, rope push, walking or flying (fixed step)
//   applyDash        smoothstep dash along the walk direction, knocking over what it runs into
//   applyWalk        the path speed from the latched movement command
//   applyGravity     vertical speed, wall-slide gravity, edge hold, resting on flat ground (fixed step)
//   applyJump        ground, air, wall, edge and rope jumps (late step)
//   PerformDash      starts a dash

#include "motor/character_motor.hpp"

#include "motor/edge.hpp"
#include "motor/rope.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"

#include <algorithm>
#include <cmath>

namespace lb {

namespace {
constexpr float kEdgeClimbHang = 0.5f;   // seconds hanging before pushing toward the edge climbs it
constexpr float kEdgeClimbInput = 0.5f;
constexpr float kDownhillInput = 0.5f;   // input that counts as "downhill" on a slide
constexpr float kQuickStopAfter = 0.1f;  // seconds without input before the quick stop
constexpr float kQuickStopRate = 30;     // 1/s
constexpr float kFaceDownhillSpeed = 0.3f;
constexpr float kDashReachBeyondRadius = 0.5f;
constexpr float kRestAfterStill = 0.1f;   // seconds still on flat ground...
constexpr float kRestAfterLanding = 0.2f;  // ...and grounded before gravity rests
constexpr float kPressDown = 2;            // gravity multiple pressing a walking character onto the ground
constexpr float kPressDownDashing = 10;
constexpr float kJumpTakeOff = 0.25f;      // seconds of the jump timer
constexpr float kTakeOffEnd = 0.1f;
constexpr float kSecondJumpFlag = 0.4f;
constexpr float kEdgeHoldSnap = 0.1f;      // within this of the hanging height the hold damps the velocity
constexpr float kEdgeHoldDamping = 30;     // 1/s

Quat pathRotation(float angle) { return AngleAxis(angle, kUp); }
}  // namespace

void CharacterMotor::PerformDash(float distance, bool causesToFall) {
  if (!(distance > kEpsilon)) return;
  _isDashing = true;
  _doesDashCausesToFall = causesToFall;
  _dashDelta = 0;
  _coveredDashDistance = 0;
  _dashDistance = distance;
  _dashHits.clear();
}

void CharacterMotor::applyMovement(float dt) {
  if (_isDashing) {
    applyDash(dt);
  } else if (IsHangingOnEdge()) {
    if (_hangTimer > kEdgeClimbHang && !_isEdgeJumping) {
      const Vec3 e = pathRotation(Angle) * Vec3(-1, 0, 0);
      const float d = glm::dot(e, _edge->transform().forward());
      if (std::abs(_movement) > kEdgeClimbInput && d * _movement > kEdgeClimbInput) _isEdgeClimbing = true;
    }
  } else if (IsHangingOnRope()) {
    _body->setVelocity(Vec3(0));
    Rope* piece = _legGrabbedRope ? _legGrabbedRope.get()
                  : _nearestHipRope ? _nearestHipRope.get()
                                    : _handGrabbedRope.Object.get();
    if (piece) piece->ApplyVelocity(ropeForward() * _movement * dt * Climbing.SwingSpeed);
  } else {
    applyWalk(dt);
  }
}

void CharacterMotor::applyDash(float dt) {
  const float t = _dashDelta;
  const float target = _dashDistance * t * t * (3 - 2 * t);
  if (dt > kEpsilon) _body->setVelocity(Forward() * (target - _coveredDashDistance) / dt);
  _coveredDashDistance = target;
  _dashDelta += Dash.Speed * dt / _dashDistance;
  if (_doesDashCausesToFall) knockDashHits();
  _postDashGravityTimer = Dash.NoGravityTime;
  // Not clamped: the last target used is the last one below t = 1, so a dash falls a little short.
  if (_dashDelta >= 1) _isDashing = false;
}

void CharacterMotor::knockDashHits() {
  const float radius = Length(transform().TransformVector(kForward * _capsule->radius));
  const int count = world().service<PhysicsWorld>().OverlapSphere(
      transform().position(), radius + kDashReachBeyondRadius, _colliders.data(), static_cast<int>(_colliders.size()));
  for (int i = 0; i < count; ++i) {
    Collider* collider = _colliders[i];
    GameObject& other = collider->gameObject();
    if (&other == &gameObject() || other.layer() != gameObject().layer()) continue;
    if (std::find(_dashHits.begin(), _dashHits.end(), Ref<GameObject>(&other)) != _dashHits.end()) continue;
    if (Rigidbody* body = collider->attachedRigidbody()) body->AddForce(Forward() * Dash.Push.x + kUp * Dash.Push.y);
    if (auto* motor = other.GetComponent<CharacterMotor>(); motor && !motor->IsInvincible()) motor->KnockOut(true);
    _dashHits.emplace_back(&other);
  }
}

void CharacterMotor::applyWalk(float dt) {
  const Quat q = pathRotation(Angle);
  const Vec3 path = Inverse(q) * _body->velocity();
  const float z = path.z;

  const bool grounded = _isGrounded;
  const float S = (grounded ? Walk.Speed : Air.Speed) * _speedUp;
  const float A = grounded ? Walk.Acceleration : Air.Acceleration;
  const float D = grounded ? Walk.Decceleration : Air.Decceleration;

  bool canMove = grounded ? _isOnWalkableSurface : true;
  if (_isSliding && ((Direction == CharacterDirection::Left && _movement < -kDownhillInput) ||
                     (Direction == CharacterDirection::Right && _movement > kDownhillInput)))
    canMove = true;

  float next;
  if (!grounded && _wallJumpTimer > kEpsilon) {
    next = z;  // air steering is frozen through a wall jump
  } else if (_isFalling) {
    next = Lerp(z, 0, D * dt);
  } else if (std::abs(_movement) > kEpsilon && canMove) {
    // Full speed only once the body faces the walk direction.
    next = Lerp(z, S * _movement * directionStrength(), A * dt);
  } else if (!_isOnSlope) {
    next = grounded && _noMovementTimer > kQuickStopAfter ? Lerp(z, 0, kQuickStopRate * dt) : Lerp(z, 0, D * dt);
  } else {
    if (z > kFaceDownhillSpeed) Direction = CharacterDirection::Right;
    else if (z < -kFaceDownhillSpeed) Direction = CharacterDirection::Left;
    // Without usable input a steep slope leaves the character to gravity alone.
    next = canMove ? Lerp(z, 0, A * dt) : 0.0f;
  }
  _body->setVelocity(q * Vec3(0, path.y, next));
}

void CharacterMotor::applyGravity(float dt) {
  Rigidbody& body = *_body;
  Vec3 v = body.velocity();
  if (!IsAlive) {
    body.setVelocity(v - Vec3(0, Air.Gravity, 0) * dt);
    return;
  }
  float g = Air.Gravity;
  if (IsOnWall() && v.y < 0) g = Wall.Gravity;
  const Vec3 G = Vec3(0, g, 0) * dt;

  if (IsHangingOnEdge()) {
    if (_isEdgeClimbing) {
      body.setVelocity(Vec3(0));
      return;
    }
    _isEdgeJumping = false;
    v -= G;
    const float top = _edge->Top() + Climbing.EdgeHeight - height();
    Vec3 position = transform().position();
    // The engine's delta, not dt: inside a hit pause the hold must freeze with the world.
    if (position.y < top + kEdgeHoldSnap) v = Lerp(v, Vec3(0), kEdgeHoldDamping * time().deltaTime());
    if (position.y < top) transform().setPosition(Vec3(position.x, top, position.z));
    body.setVelocity(v);
    return;
  }
  if (IsHangingOnRope()) return;
  if (!_isGrounded && !_isDashing && _postDashGravityTimer > 0) return;  // floating after a dash
  // Standing still on flat ground rests: no creeping down gentle slopes.
  if (_isGrounded && _noMovementTimer >= kRestAfterStill && !_isOnSlope && _groundTimer >= kRestAfterLanding) return;
  if (!_isGrounded) {
    v -= G;
  } else if (_jumpTimer < kTakeOffEnd) {
    v -= G * (_isDashing ? kPressDownDashing : kPressDown);
  } else {
    v -= G;
  }
  body.setVelocity(v);
}

void CharacterMotor::applyJump() {
  Rigidbody& body = *_body;
  if (_isGrounded || body.velocity().y < 0) _isEdgeJumping = false;

  if (!_wantsToJump || _isFalling) return;
  if (!(_isGrounded || _canDoSecondJump || IsHangingOnEdge() || IsHangingOnRope() || IsOnWall())) return;
  if (_jumpTimer > kEpsilon) return;

  _isDashing = false;
  _postDashGravityTimer = 0;
  if (_isDoingCombo) _wantsToBreakCombo = true;
  _jumpTimer = kJumpTakeOff;

  Vec3 v = body.velocity();
  v.y = _isGrounded ? Air.GroundJumpStrength : Air.AirJumpStrength;
  if (IsOnWall()) {
    v += _wallNormal * Wall.JumpStrength;
    _wallJumpTimer = Wall.JumpTime;
    if (glm::dot(_wallNormal, transform().forward()) < 0) Direction = Flipped(Direction);
  } else if (IsHangingOnEdge()) {
    if (!_isEdgeClimbing) _isEdgeJumping = true;
    _isEdgeClimbing = false;
  } else if (IsHangingOnRope()) {
    Rope* held = _handGrabbedRope.Object.get();
    v += ClampMagnitude(held->Velocity(), Climbing.RopeJumpStrength);
    _freeTimedRope = held->Root();
    _handGrabbedRope = RopeBit{};
  } else if (!_isGrounded && _canDoSecondJump) {
    _secondJumpTimer = kSecondJumpFlag;
    _canDoSecondJump = false;
    _isSecondJumping = true;
  }
  body.setVelocity(v);
  if (Edge* edge = _edge.get()) Release(*edge);
  _wantsToJump = false;
  _isJumping = true;
}

}  // namespace lb
