// CharacterMotor — model and step driver.
//   registration       fields, state and methods for data, clones and the dump
//   life               construction, companions, registry on enable/disable
//   commands, queries  the small operations controllers and scripts call
//   fixed step         PerformPixedUpdate: movement, gravity, yaw, edge hold, path
//   late step          LateUpdate: the 22 ordered steps of a frame

#include "motor/character_motor.hpp"

#include "characters/character_time.hpp"
#include "characters/companions.hpp"
#include "characters/hit_pause_manager.hpp"
#include "motor/edge.hpp"
#include "motor/rope.hpp"
#include "motor/turn.hpp"
#include "motor/weapon.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"

#include <algorithm>
#include <cmath>

namespace lb {

namespace {
// Length of the three probe buffers sized in the constructor, and the room reserved there for the
// dash-hit and rope-bit lists.
constexpr int kHitBufferSize = 32;
constexpr float kTrailSpeedUp = 0.7f;        // a running speed-up beyond this shows the speed trail
constexpr float kSlideInput = 1.0f;          // a sliding character keeps running downhill at full input
constexpr float kComboBreakInput = 0.5f;     // walking this hard breaks a combo
constexpr float kRopeSwingTooFast = 1.2f;    // rope pieces faster than this (units/s, horizontal) stop climbing
constexpr float kRopeBentTooFar = 1.0f;      // ... and pieces leaning further than this from their top
// Multiplied by dt, this is the share of the remaining gap closed in one late step: at 60 steps a
// second 5/60, about 0.083.
constexpr float kRopeClimbEase = 5;          // 1/s, easing of the climb command on a rope
constexpr float kRopeCalmInput = 0.5f;       // climbing harder than this calms the held rope
// _jumpTimer counts down, so the take-off phase is the beginning of a jump and ends when less than
// 0.1 s is left on the timer.
constexpr float kJumpTakeOffEnd = 0.1f;      // jump timer below this: the take-off phase is over
}  // namespace

// ---- registration ------------------------------------------------------------------------------------------------

LB_DESCRIBE_RECORD(WalkSettings, r) {
  r.field("Speed", &WalkSettings::Speed);
  r.field("Acceleration", &WalkSettings::Acceleration);
  // The quoted names are registered separately from the C++ members, so renaming a member does not
  // rename the data's field; the spelling here has to match the data.
  r.field("Decceleration", &WalkSettings::Decceleration);
  r.field("TurnSpeed", &WalkSettings::TurnSpeed);
  r.field("ObstacleThreshold", &WalkSettings::ObstacleThreshold);
  r.field("PushThreshold", &WalkSettings::PushThreshold);
}

LB_DESCRIBE_RECORD(DashSettings, r) {
  r.field("Speed", &DashSettings::Speed);
  r.field("Push", &DashSettings::Push);
  r.field("NoGravityTime", &DashSettings::NoGravityTime);
}

LB_DESCRIBE_RECORD(SlopeSettings, r) {
  r.field("MinSlopeAngle", &SlopeSettings::MinSlopeAngle);
  r.field("MaxSlopeAngle", &SlopeSettings::MaxSlopeAngle);
  r.field("MaxWalkAngle", &SlopeSettings::MaxWalkAngle);
  r.field("SlideSpeed", &SlopeSettings::SlideSpeed);
}

LB_DESCRIBE_RECORD(AirSettings, r) {
  r.field("Speed", &AirSettings::Speed);
  r.field("Acceleration", &AirSettings::Acceleration);
  r.field("Decceleration", &AirSettings::Decceleration);
  r.field("GroundJumpStrength", &AirSettings::GroundJumpStrength);
  r.field("AirJumpStrength", &AirSettings::AirJumpStrength);
  r.field("Gravity", &AirSettings::Gravity);
  r.field("GroundThreshold", &AirSettings::GroundThreshold);
}

LB_DESCRIBE_RECORD(WallSettings, r) {
  r.field("JumpStrength", &WallSettings::JumpStrength);
  r.field("JumpTime", &WallSettings::JumpTime);
  r.field("Gravity", &WallSettings::Gravity);
  r.field("Threshold", &WallSettings::Threshold);
  r.field("MinAngle", &WallSettings::MinAngle);
}

LB_DESCRIBE_RECORD(ClimbingSettings, r) {
  r.field("EdgeHeight", &ClimbingSettings::EdgeHeight);
  r.field("SwingSpeed", &ClimbingSettings::SwingSpeed);
  r.field("RopeClimbSpeed", &ClimbingSettings::RopeClimbSpeed);
  r.field("RopeJumpStrength", &ClimbingSettings::RopeJumpStrength);
  r.field("RopeIgnoreTime", &ClimbingSettings::RopeIgnoreTime);
}

LB_DESCRIBE_RECORD(IKSettings, r) {
  r.field("LeftArmChain", &IKSettings::LeftArmChain);
  r.field("RightArmChain", &IKSettings::RightArmChain);
  r.field("UpperBodyChain", &IKSettings::UpperBodyChain);
  r.field("LeftHand", &IKSettings::LeftHand);
  r.field("RightHand", &IKSettings::RightHand);
  r.field("Head", &IKSettings::Head);
}

LB_DESCRIBE_RECORD(TurnDesc, r) {
  r.field("Turn", &TurnDesc::Turn);
  r.field("Position", &TurnDesc::Position);
  r.field("PreviousAngle", &TurnDesc::PreviousAngle);
}

LB_DESCRIBE_RECORD(RopeBit, r) {
  r.field("Object", &RopeBit::Object);
  r.field("LastLocalPosition", &RopeBit::LastLocalPosition);
}

LB_REGISTER_COMPONENT(CharacterMotor) {
  type.single();
  using M = CharacterMotor;
  // The same three components that Awake looks up and hasCompanions tests; neither step does
  // anything unless all of them are there.
  type.needs({"CapsuleCollider", "Rigidbody", "Animator"});
  type.field("IsAlive", &M::IsAlive);
  type.field("CanBeMadeToFall", &M::CanBeMadeToFall);
  type.field("HittingInterruptsAttacks", &M::HittingInterruptsAttacks);
  type.field("Weapon", &M::Weapon);
  type.field("Shield", &M::Shield);
  type.field("Angle", &M::Angle);
  type.field("Direction", &M::Direction);
  type.field("SpeedTrail", &M::SpeedTrail);
  type.field("Walk", &M::Walk);
  type.field("Dash", &M::Dash);
  type.field("Slope", &M::Slope);
  type.field("Air", &M::Air);
  type.field("Wall", &M::Wall);
  type.field("Climbing", &M::Climbing);
  type.field("IK", &M::IK);

  // The hit buffers and the IK solvers are scratch and tools; everything else shows in the dump.
  type.state("_hasRegistered", &M::_hasRegistered);
  type.state("_animator", &M::_animator);
  type.state("_body", &M::_body);
  type.state("_capsule", &M::_capsule);
  type.state("_speedUp", &M::_speedUp);
  type.state("_speedTimer", &M::_speedTimer);
  type.state("_isDashing", &M::_isDashing);
  type.state("_doesDashCausesToFall", &M::_doesDashCausesToFall);
  type.state("_dashDelta", &M::_dashDelta);
  type.state("_coveredDashDistance", &M::_coveredDashDistance);
  type.state("_dashDistance", &M::_dashDistance);
  type.state("_dashHits", &M::_dashHits);
  type.state("_nextAngle", &M::_nextAngle);
  type.state("_previousAngle", &M::_previousAngle);
  type.state("_movementInput", &M::_movementInput);
  type.state("_climbInput", &M::_climbInput);
  type.state("_jumpInput", &M::_jumpInput);
  type.state("_previousJumpInput", &M::_previousJumpInput);
  type.state("_noMovementTimer", &M::_noMovementTimer);
  type.state("_groundTimer", &M::_groundTimer);
  type.state("_jumpTimer", &M::_jumpTimer);
  type.state("_hangTimer", &M::_hangTimer);
  type.state("_freeRopeTimer", &M::_freeRopeTimer);
  type.state("_freeTimedRope", &M::_freeTimedRope);
  type.state("_wallJumpTimer", &M::_wallJumpTimer);
  type.state("_postDashGravityTimer", &M::_postDashGravityTimer);
  type.state("_movement", &M::_movement);
  type.state("_ropeClimb", &M::_ropeClimb);
  type.state("_wantsToStandUp", &M::_wantsToStandUp);
  type.state("_wasJustHit", &M::_wasJustHit);
  type.state("_isGettingHit", &M::_isGettingHit);
  type.state("_isEdgeJumping", &M::_isEdgeJumping);
  type.state("_isGrounded", &M::_isGrounded);
  type.state("_isPushing", &M::_isPushing);
  type.state("_isEdgeClimbing", &M::_isEdgeClimbing);
  type.state("_obstacle", &M::_obstacle);
  type.state("_wall", &M::_wall);
  type.state("_wallNormal", &M::_wallNormal);
  type.state("_canDoSecondJump", &M::_canDoSecondJump);
  type.state("_isSecondJumping", &M::_isSecondJumping);
  type.state("_secondJumpTimer", &M::_secondJumpTimer);
  type.state("_comboIndex", &M::_comboIndex);
  type.state("_isDoingCombo", &M::_isDoingCombo);
  type.state("_isDoingNonComboAttack", &M::_isDoingNonComboAttack);
  type.state("_wantsToAttack", &M::_wantsToAttack);
  type.state("_hasStartedCurrentAttack", &M::_hasStartedCurrentAttack);
  type.state("_hasReachedComboAnimation", &M::_hasReachedComboAnimation);
  type.state("_wantsToBreakCombo", &M::_wantsToBreakCombo);
  type.state("_wantsToJump", &M::_wantsToJump);
  type.state("_isJumping", &M::_isJumping);
  type.state("_jumpLegTimer", &M::_jumpLegTimer);
  type.state("_currentFoot", &M::_currentFoot);
  type.state("_footDelay", &M::_footDelay);
  type.state("_landDelay", &M::_landDelay);
  type.state("_invincibilityTimer", &M::_invincibilityTimer);
  type.state("_isFalling", &M::_isFalling);
  type.state("_isStandingUp", &M::_isStandingUp);
  type.state("_isTemporaryFall", &M::_isTemporaryFall);
  type.state("_hasBeganFalling", &M::_hasBeganFalling);
  type.state("_isOnSlope", &M::_isOnSlope);
  type.state("_isSliding", &M::_isSliding);
  type.state("_isWallSliding", &M::_isWallSliding);
  type.state("_isOnWalkableSurface", &M::_isOnWalkableSurface);
  type.state("_edge", &M::_edge);
  type.state("_wasHangingOnEdge", &M::_wasHangingOnEdge);
  type.state("_lastEdgeRight", &M::_lastEdgeRight);
  type.state("_lastLocalPointOnEdge", &M::_lastLocalPointOnEdge);
  type.state("_lastEdgeRelevantPosition", &M::_lastEdgeRelevantPosition);
  type.state("_handGrabbedRope", &M::_handGrabbedRope);
  type.state("_nearestHipRope", &M::_nearestHipRope);
  type.state("_relativeHeadPosition", &M::_relativeHeadPosition);
  type.state("_relativeLeftHandPosition", &M::_relativeLeftHandPosition);
  type.state("_relativeRightHandPosition", &M::_relativeRightHandPosition);
  type.state("_relativeHipPosition", &M::_relativeHipPosition);
  type.state("_ropeHipOffset", &M::_ropeHipOffset);
  type.state("_relativeHeadHeight", &M::_relativeHeadHeight);
  type.state("_relativeHipHeight", &M::_relativeHipHeight);
  type.state("_legGrabbedRope", &M::_legGrabbedRope);
  type.state("_ropeAngle", &M::_ropeAngle);
  type.state("_collidedRopeBits", &M::_collidedRopeBits);
  type.state("_actions", &M::_actions);
  type.state("_turns", &M::_turns);
  type.state("_originalPosition", &M::_originalPosition);
  type.state("_armIKIntensity", &M::_armIKIntensity);
  type.state("_headIKIntensity", &M::_headIKIntensity);
  type.state("_hipIKIntensity", &M::_hipIKIntensity);

  // Registered methods can be looked up by name on a component's type, as updateSpeedUp does with
  // the trail's Show and Hide, so these strings are part of the interface.
  type.method<&M::InputMovement>("InputMovement");
  type.method<&M::InputClimb>("InputClimb");
  type.method<&M::InputJump>("InputJump");
  type.method<&M::InputAttack>("InputAttack");
  type.method<&M::InputNextAngle>("InputNextAngle");
  type.method<&M::CancelNextAngle>("CancelNextAngle");
  type.method<&M::StandUp>("StandUp");
  type.method<&M::PerformPixedUpdate>("PerformPixedUpdate");
  type.method<&M::Die>("Die");
  type.method<&M::OnHit>("OnHit");
}

// ---- life --------------------------------------------------------------------------------------------------------

CharacterMotor::CharacterMotor()
    : _raycastHits(kHitBufferSize), _secondaryRaycastHits(kHitBufferSize), _colliders(kHitBufferSize) {
  // Lists that grow during play get their room now, so steps never allocate.
  _dashHits.reserve(kHitBufferSize);
  // reserve sets room, not a limit: a ninth action zone or a seventeenth turn is still accepted,
  // at the cost of an allocation during play.
  _collidedRopeBits.reserve(kHitBufferSize);
  _turns.reserve(kTurnsRoom);
  _actions.reserve(kActionsRoom);
}

// Defaulted here and not in the header, where RaycastHit is only declared and a vector of it could
// not be destroyed.
CharacterMotor::~CharacterMotor() = default;

// Caches the companions and anchors the path: the starting position becomes the origin of the
// first path segment, and the body is turned to the walk angle at once instead of easing into it.
void CharacterMotor::Awake() {
  _capsule = GetComponent<CapsuleCollider>();
  _animator = GetComponent<Animator>();
  _body = GetComponent<Rigidbody>();
  _originalPosition = transform().position();
  // Both angle copies start equal to Angle, so the first LateUpdate does not mistake the level's
  // own angle for a change from outside.
  _nextAngle = Angle;
  _previousAngle = Angle;
  transform().setEulerAngles(Vec3(0, WalkAngle(), 0));
  if (!hasCompanions()) {
    // Logged here, once, because both steps return silently on every frame while a companion is
    // missing.
    std::vector<std::string> errors;
    CharacterCompanions::Check(gameObject(), errors, kTypeName);
    for (const std::string& e : errors) Log::Error(e + "; it will not move");
  }
}

// Resets the path along with the position. Turns taken before the move describe corners of the old
// path, and undoing one of them from the new place would restore an angle that does not belong
// there.
void CharacterMotor::PlaceOnPath(Vec3 position, float angle) {
  transform().setPosition(position);
  if (Rigidbody* body = _body.get()) body->setVelocity(Vec3(0));
  _originalPosition = position;
  _turns.clear();
  // All three change together; otherwise the next LateUpdate would see Angle differ from
  // _previousAngle and treat the placement as an outside change.
  Angle = _nextAngle = _previousAngle = angle;
  transform().setEulerAngles(Vec3(0, WalkAngle(), 0));
}

// A dead character stays out of the registry when its object is enabled again. Should IsAlive
// become true later, LateUpdate registers it.
void CharacterMotor::OnEnable() {
  if (!IsAlive) return;
  Characters::Register(this);
  _hasRegistered = true;
}

// Does not look at _hasRegistered, so Unregister is also called for a dead character that
// LateUpdate has already taken out.
void CharacterMotor::OnDisable() {
  Characters::Unregister(this);
  _hasRegistered = false;
}

bool CharacterMotor::hasCompanions() const { return _capsule && _body && _animator; }

// ---- commands ----------------------------------------------------------------------------------------------------

void CharacterMotor::SpeedUp(float scale, float duration) {
  // A new speed-up replaces the running one, and neither scale nor time adds up: a scale of 2
  // given during a scale of 1.5 runs at 2, for the new duration only.
  _speedUp = scale;
  _speedTimer = duration;
}

// Entering twice keeps the first entry and its place in the list, which matters because
// actionComponent prefers earlier zones. One LeaveAction is then enough to remove it.
void CharacterMotor::EnterAction(Component& action) {
  for (const auto& a : _actions)
    if (a.component() == &action) return;
  _actions.emplace_back(&action);
}

void CharacterMotor::LeaveAction(Component& action) {
  for (auto it = _actions.begin(); it != _actions.end(); ++it)
    if (it->component() == &action) {
      // The erase invalidates the iterator, so the loop has to end here; with no duplicates in the
      // list there is nothing further to find. The order of the remaining zones is kept.
      _actions.erase(it);
      return;
    }
}

// ---- queries -----------------------------------------------------------------------------------------------------

Component* CharacterMotor::actionComponent() const {
  // Searches in order of entry, so of two overlapping zones the one entered first wins as long as
  // its conditions hold. Entries that no longer lead to a component are skipped, not removed.
  for (const auto& a : _actions) {
    Component* action = a.component();
    if (!action) continue;
    if (!ActionConditionsHold || ActionConditionsHold(*action, gameObject())) return action;
  }
  return nullptr;
}

// With Angle 90 a character facing Left gets -90, the opposite heading along the same path. The
// result is not wrapped, so compare it through DeltaAngle.
float CharacterMotor::WalkAngle() const { return Direction == CharacterDirection::Right ? Angle : Angle - 180; }

Vec3 CharacterMotor::Forward() const { return YawDirection(WalkAngle()); }

Vec3 CharacterMotor::CameraRight() const { return YawDirection(Angle); }

// Compared with a small epsilon because the countdown in LateUpdate subtracts whole time steps and
// usually stops slightly below zero.
bool CharacterMotor::IsInvincible() const { return _invincibilityTimer > kEpsilon; }

// An edge or a rope takes precedence over the wall, so a character hanging on either is not on the
// wall even while it touches one.
bool CharacterMotor::IsOnWall() const {
  if (_isGrounded || !_wall || _edge || IsHangingOnRope()) return false;
  // The normal points away from the wall, so a negative product means facing into it: forward
  // (1,0,0) against normal (-1,0,0) gives -1. Facing exactly along the wall gives 0 and does not
  // count.
  return glm::dot(transform().forward(), _wallNormal) < 0;
}

// The result tells the caller whether anything was restored, so a pickup can tell a useful touch
// from a wasted one.
bool CharacterMotor::GiveBackAirJump() {
  if (_canDoSecondJump) return false;
  _canDoSecondJump = true;
  return true;
}

// Tests the smoothed value, not the command, so it lags behind: with full input from rest at 60
// steps a second, 0.5 is passed on the eighth step. Climbing down counts as well.
bool CharacterMotor::IsRopeClimbing() const { return IsHangingOnRope() && std::abs(_ropeClimb) > 0.5f; }

float CharacterMotor::directionStrength() const { return directionStrength(transform().eulerAngles().y); }

float CharacterMotor::directionStrength(float heading) const {
  // DeltaAngle takes the shorter way round, so d is at most 180. At 135 degrees, 135/180 - 0.5 is
  // 0.25 and the result 0.5, which IsFacingWalkDirection no longer accepts.
  float d = std::abs(DeltaAngle(heading, WalkAngle()));
  return Clamp01(1 - 2 * Clamp01(d / 180 - 0.5f));
}

// Without a capsule this is 0, and the head, hand, hip and leg points all fall together on the
// object's position. With a height of 2, the hand is at 1.6, the hip at 0.8 and the leg at 0.4.
float CharacterMotor::height() const {
  CapsuleCollider* capsule = _capsule.get();
  return capsule ? capsule->bounds().size().y : 0.0f;
}

// These four points are measured along world up from the object's position, so they do not lean
// with the body when it is tilted.
Vec3 CharacterMotor::headPosition() const { return transform().position() + kUp * headHeight(); }
Vec3 CharacterMotor::handPosition() const { return transform().position() + kUp * handHeight(); }
Vec3 CharacterMotor::hipPosition() const { return transform().position() + kUp * hipHeight(); }
Vec3 CharacterMotor::legPosition() const { return transform().position() + kUp * legHeight(); }

// ---- fixed step --------------------------------------------------------------------------------------------------

void CharacterMotor::FixedUpdate() { PerformPixedUpdate(time().deltaTime()); }

// Takes dt as a parameter because CharacterTime also calls it, with a share of time that is not
// the physics step's. Several calls may fall between two late steps; they all work with the same
// latched _movement.
void CharacterMotor::PerformPixedUpdate(float dt) {
  if (!hasCompanions()) return;
  applyMovement(dt);
  applyGravity(dt);
  applyTurn(dt);
  applyEdge(dt);
  applyPath();
}

// ---- late step ---------------------------------------------------------------------------------------------------

void CharacterMotor::LateUpdate() {
  if (!hasCompanions()) return;

  // 1. registry
  if (IsAlive && !_hasRegistered) {
    // Catches IsAlive being changed while the object stays enabled, which OnEnable and OnDisable
    // do not notice. The flag limits it to one call per change.
    _hasRegistered = true;
    Characters::Register(this);
  } else if (!IsAlive && _hasRegistered) {
    _hasRegistered = false;
    Characters::Unregister(this);
  }

  // 2-3. time
  HitPauseManager::Update();
  // Read once, after the hit-pause update, so the steps below that take a delta all work with the
  // same one.
  const float dt = lateDeltaTime();

  // 4. an angle changed from outside takes the camera along
  if (Angle != _previousAngle) {
    _previousAngle = Angle;
    // This also overwrites an angle given through InputNextAngle earlier in the frame.
    _nextAngle = Angle;
  }

  // 5. layer and death
  updateLayerAndDeath();

  // 6. sensing
  prepareSensing();
  // The probes run ahead of the combat, edge, rope, animation and jump steps, which therefore work
  // with this frame's surroundings and not the last frame's.
  updateGround();
  updateWallAndObstacle();
  updatePush();
  updateFall();

  // 7. invincibility
  if (_invincibilityTimer > 0) _invincibilityTimer -= dt;

  // 8-14. combat, edges, ropes, slides, animation, IK, jumps
  updateGettingHit();
  updateWeapons();
  updateEdge();
  updateRope(dt);
  updateSlide();
  updateAnimator(dt);
  updateIK(dt);
  // Comes before latchInput, so the _wantsToJump it finds was latched a frame earlier. Moving it
  // below the latch would make jumps start in the frame of the command.
  applyJump();

  // 15-16. speed-up and its trail
  updateSpeedUp(dt);

  // 17. a sliding character keeps running downhill
  if (_isSliding) _movementInput = Direction == CharacterDirection::Right ? kSlideInput : -kSlideInput;

  // 18. walking away breaks a combo
  if (_isDoingCombo && std::abs(_movementInput) > kComboBreakInput) _wantsToBreakCombo = true;

  // 19. latch the commands for the fixed steps and the next frame
  latchInput();

  // 20. rope climb smoothing
  updateRopeClimb(dt);

  // 21. timers
  updateTimers(dt);

  // 22. one-frame commands are spent
  _movementInput = 0;
  // The commands are cleared last because updateRopeClimb still needs _climbInput and updateTimers
  // needs _movementInput. Cleared sooner, climbing would never start and every frame would count
  // as one without movement.
  _climbInput = 0;
  _jumpInput = false;
}

float CharacterMotor::lateDeltaTime() const {
  // The lookup is repeated only when the object's component count of changes has moved, which also
  // keeps the plain pointer from outliving a removed CharacterTime.
  if (_characterTimeAt != gameObject().componentChanges()) {
    _characterTimeAt = gameObject().componentChanges();
    _characterTime = GetComponent<CharacterTime>();
  }
  // Tested on every call, since switching the component off is not a change of components; the
  // world's delta is used then.
  if (_characterTime && _characterTime->isActiveAndEnabled()) return _characterTime->DeltaTime();
  return time().deltaTime();
}

// Keeps the collision layer in step with the fall state and starts the final fall of a dead
// character.
void CharacterMotor::updateLayerAndDeath() {
  GameObject& object = gameObject();
  if (IsAlive) {
    // Only a lasting knock-down moves a living character to the fallen layer; during a temporary
    // fall it stays on the character layer.
    object.setLayer(!_isFalling || _isTemporaryFall ? kLayerCharacter : kLayerFallen);
    return;
  }
  if (!_isFalling && !IsInvincible()) {
    // Reached once per death, as _isFalling then blocks it, and not before invincibility has run
    // out. A character already down when it dies keeps its current fall and its flags.
    _isFalling = true;
    _isStandingUp = false;
    _isTemporaryFall = false;
    _hasBeganFalling = false;
  }
  object.setLayer(kLayerFallen);
}

void CharacterMotor::updateSpeedUp(float dt) {
  // Stops just below zero. The scale returns to 1 in the same step in which the time runs out, so
  // a duration of 0 is gone after the next late step.
  if (_speedTimer >= 0) _speedTimer -= dt;
  if (_speedTimer <= kEpsilon) _speedUp = 1;

  // The trail lives in a library above the motor: it is driven through its registered operations. It shows only
  // while a speed-up runs: normal speed (1) is above the threshold too, and a streak at walking pace reads wrong.
  if (Component* trail = SpeedTrail.component()) {
    bool show = _speedTimer > kEpsilon && _speedUp > kTrailSpeedUp;
    // The lookup by name is done again only when a trail of another type is assigned; otherwise
    // the stored methods serve every frame.
    if (const ComponentType& type = trail->componentType(); &type != _trailType) {
      _trailType = &type;
      _trailShow = type.findMethod("Show");
      _trailHide = type.findMethod("Hide");
    }
    // Called on every late step, not only when the state changes. A trail type without the wanted
    // method is left alone.
    if (const MethodInfo* m = show ? _trailShow : _trailHide) m->call(*trail, {});
  }
}

void CharacterMotor::latchInput() {
  _movement = _movementInput;
  // True only in the first frame of a press: for input held over three frames it is true, false,
  // false. A frame without the command is needed before the next jump.
  _wantsToJump = _jumpInput && !_previousJumpInput;
  _previousJumpInput = _jumpInput;
}

void CharacterMotor::updateRopeClimb(float dt) {
  if (!IsHangingOnRope()) {
    _ropeClimb = 0;
    return;
  }
  // The leg's rope piece is preferred, and the hand's piece stands in while the legs hold none.
  Rope* held = _legGrabbedRope ? _legGrabbedRope.get() : _handGrabbedRope.Object.get();
  Vec3 velocity = held->Velocity();
  Vec3 offset = held->OffsetToParent();
  // Only the horizontal parts count: a piece hanging straight down has no lean however long it is,
  // and vertical motion is not swinging.
  velocity.y = 0;
  offset.y = 0;
  if (Length(velocity) > kRopeSwingTooFast || Length(offset) > kRopeBentTooFar)
    _ropeClimb = Lerp(_ropeClimb, 0.0f, dt);
  else
    _ropeClimb = Lerp(_ropeClimb, _climbInput, kRopeClimbEase * dt);
  // Goes by the raw command, so a climber pressing hard calms the rope even while its swing holds
  // the climb back. That is what lets climbing resume.
  if (std::abs(_climbInput) > kRopeCalmInput)
    if (Rope* hand = _handGrabbedRope.Object.get()) hand->calm(hand->transform());
}

// Countdowns run while they are at or above zero and stop just below it; count-ups stop once they
// reach 1, so they tell times apart only within the first second.
void CharacterMotor::updateTimers(float dt) {
  if (_secondJumpTimer >= 0) {
    _secondJumpTimer -= dt;
    if (_secondJumpTimer <= 0) _isSecondJumping = false;
  }
  if (_postDashGravityTimer >= 0) _postDashGravityTimer -= dt;
  if (_wallJumpTimer >= 0) _wallJumpTimer -= dt;
  // Refilled on every frame on the rope, so the ignore time starts to run at the moment of letting
  // go.
  if (IsHangingOnRope()) _freeRopeTimer = Climbing.RopeIgnoreTime;
  else if (_freeRopeTimer >= 0) _freeRopeTimer -= dt;
  if (IsHangingOnEdge() || IsHangingOnRope()) {
    if (_hangTimer < 1) _hangTimer += dt;
  } else {
    _hangTimer = 0;
  }
  // Needs the frame's command, or the slide's forced input, which is why it runs before the
  // commands are cleared.
  if (std::abs(_movementInput) > kEpsilon) _noMovementTimer = 0;
  else if (_noMovementTimer < 1) _noMovementTimer += dt;
  if (_isGrounded) {
    if (_groundTimer < 1) _groundTimer += dt;
  } else {
    _groundTimer = 0;
  }
  if (_jumpTimer >= 0) _jumpTimer -= dt;
  // Outside the countdown's condition, so the flag is also cleared when the timer had already run
  // out.
  if (_jumpTimer < kJumpTakeOffEnd) _isJumping = false;
  if (_footDelay >= 0) _footDelay -= dt;
  if (_landDelay >= 0) _landDelay -= dt;
}

}  // namespace lb
