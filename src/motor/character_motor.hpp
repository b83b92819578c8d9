#pragma once
// CharacterMotor: the movement and action state machine every character (hero and enemies) runs on. It drives
// the object's rigid body velocity, its yaw and its animator; controllers feed it one-frame commands.
//
// One class, split by topic:
//   character_motor.cpp    model, commands, queries, registration, the fixed and the late step drivers
//   motor_sensing.cpp      ground, slope, wall, obstacle and push probes; knock-down and standing up
//   motor_locomotion.cpp   walking, flying, dashing, gravity and jumps
//   motor_path.cpp         path snapping, yaw and turns
//   motor_edges.cpp        hanging on and climbing over edges
//   motor_ropes.cpp        swinging on and climbing ropes
//   motor_combat.cpp       attacks, combos, getting hit and death
//   motor_animation.cpp    animation parameters and footsteps
//   motor_ik.cpp           arm, head and hip corrections
//
// Frame timing: commands given during a frame's `Update` phase are consumed by that frame's late step, which
// latches the movement command for the fixed steps that follow; a jump command of frame N jumps in frame N+1.
//
// Companions: the motor looks up its capsule, body and animator when it wakes, so in code add it after them.
// Without all three it logs one error naming what is missing and never runs its steps.

#include "characters/character.hpp"
#include "characters/character_direction.hpp"
#include "motor/forward_ref.hpp"
#include "motor/ik/ik.hpp"
#include "motor/motor_settings.hpp"
#include "platform/core/component.hpp"
#include "platform/math/math.hpp"

#include <vector>

namespace lb {

class Animator;
class CapsuleCollider;
class CharacterTime;
class Collider;
class Edge;
class OnAction;
class Rigidbody;
class Rope;
class Trail;
class Turn;
class Weapon;
struct RaycastHit;

template <>
struct ForwardName<Trail> {
  static constexpr const char* value = "Trail";
};
template <>
struct ForwardName<OnAction> {
  static constexpr const char* value = "OnAction";
};

/// One turn taken: the corner, its position when taken (the next segment's anchor) and the angle before it.
struct TurnDesc {
  Ref<lb::Turn> Turn;
  Vec3 Position{0};
  float PreviousAngle = 0;
};
LB_RECORD_TYPE(TurnDesc);

/// A rope piece and a point in its local space.
struct RopeBit {
  Ref<Rope> Object;
  Vec3 LastLocalPosition{0};
};
LB_RECORD_TYPE(RopeBit);

class CharacterMotor : public CharacterAgent {
  LB_COMPONENT(CharacterMotor)
 public:
  // ---- public fields (level data) ----
  bool IsAlive = true;                   ///< false once dead: the motor falls and leaves the registry
  bool CanBeMadeToFall = true;           ///< false: fall zones do not knock it down
  bool HittingInterruptsAttacks = true;  ///< false: attacks go on through hits
  Ref<lb::Weapon> Weapon;
  Ref<GameObject> Shield;  ///< shown and hidden with the weapon
  float Angle = 90;        ///< path angle about world up, degrees; 90 is world +X
  CharacterDirection Direction = CharacterDirection::Right;
  ForwardRef<Trail> SpeedTrail;  ///< shown while sped up above 0.7
  WalkSettings Walk = WalkSettings::Default();
  DashSettings Dash = DashSettings::Default();
  SlopeSettings Slope = SlopeSettings::Default();
  AirSettings Air = AirSettings::Default();
  WallSettings Wall = WallSettings::Default();
  ClimbingSettings Climbing = ClimbingSettings::Default();
  IKSettings IK = IKSettings::Default();

  /// Least game seconds between two "OnStep" messages, and between two "OnLand"s (effects size their pools by it).
  static constexpr float kStepInterval = 0.2f;
  static constexpr float kLandMessageGap = 0.2f;

  CharacterMotor();
  ~CharacterMotor() override;

  // ---- one-frame commands (cleared by the late step) ----
  /// Movement along the path for this frame, −1..1; positive walks along `Angle`.
  void InputMovement(float value) { _movementInput = value; }
  /// Climbing for this frame, −1..1; positive climbs up a rope.
  void InputClimb(float direction) { _climbInput = direction; }
  /// Jump for this frame; holding it over several frames jumps once.
  void InputJump() { _jumpInput = true; }

  // ---- lasting commands ----
  /// Requests an attack; stays requested until the attack logic uses or drops it.
  void InputAttack() { _wantsToAttack = true; }
  /// The path angle the character is about to take (the camera turns toward it), degrees.
  void InputNextAngle(float angle) { _nextAngle = angle; }
  void CancelNextAngle() { _nextAngle = Angle; }
  /// Takes `turn` with the new path angle `angle` (degrees), or undoes it when it was the last turn taken and
  /// `angle` is the angle before it.
  void InputTurn(lb::Turn& turn, float angle);
  /// Asks a fallen character to get up (only while alive).
  void StandUp();
  /// Knocks the character down; a temporary fall ends with standing up by itself. Ignored while invincible.
  void KnockOut(bool isTemporary);
  /// Multiplies walking, turning and animation speed by `scale` for `duration` seconds.
  void SpeedUp(float scale, float duration);
  /// Dashes `distance` units along the walk direction (ignored for 0 or less); a falling dash knocks over the
  /// characters it runs into.
  void PerformDash(float distance, bool causesToFall);
  /// Action zones the character stands in (an `OnAction` component); no duplicates.
  void EnterAction(Component& action);
  void LeaveAction(Component& action);
  void Grab(Edge& edge);
  void Release(Edge& edge);
  void Grab(Rope& rope);
  void Release(Rope& rope);
  /// "Die" receiver: the character falls for good.
  void Die();
  /// "OnHit" receiver: the getting-hit reaction.
  void OnHit(const Hit& hit);

  /// Runs one fixed step of `dt` seconds: movement, gravity, yaw, edge hold, path snapping. Called every physics
  /// step and, while time runs slow, by `CharacterTime` with the missing share.
  void PerformPixedUpdate(float dt) override;
  bool Alive() const override { return IsAlive; }

  // ---- queries ----
  /// The first action zone entered whose conditions hold for this character, or nullptr. Use it where the
  /// zone's type is complete; transient.
  template <class A = OnAction>
  A* Action() const {
    return static_cast<A*>(actionComponent());
  }
  /// How the scripting layer answers "do this zone's conditions hold for this character"; unset: they do.
  static inline bool (*ActionConditionsHold)(Component& action, GameObject& character) = nullptr;

  bool IsDashing() const { return _isDashing; }
  float NextAngle() const { return _nextAngle; }
  /// `Angle` when facing `Right`, `Angle` − 180 when `Left`, degrees.
  float WalkAngle() const;
  bool IsBlocked() const { return static_cast<bool>(_obstacle); }
  GameObject* Obstacle() const { return _obstacle.get(); }
  bool IsGrounded() const { return _isGrounded; }
  bool IsPushing() const { return _isPushing; }
  /// Unit horizontal vector of the walk angle.
  Vec3 Forward() const;
  /// Unit horizontal vector of `Angle`, whatever the direction.
  Vec3 CameraRight() const;
  Vec3 CameraLeft() const { return -CameraRight(); }
  bool IsInvincible() const;
  bool IsFalling() const { return _isFalling; }
  bool IsGettingHit() const { return _isGettingHit; }
  bool IsAttacking() const { return _isDoingCombo; }
  /// Whether the character hangs on its candidate edge (remembers the answer).
  bool IsHangingOnEdge();
  bool IsHangingOnRope() const;
  /// In the air against a wall that the body faces into.
  bool IsOnWall() const;
  /// Gives the air jump back once it has been spent; false while it is still there.
  bool GiveBackAirJump();
  bool IsOnSlope() const { return _isOnSlope; }
  bool IsOnWalkableSurface() const { return _isOnWalkableSurface; }
  bool IsRopeClimbing() const;
  /// 1 while the body faces within 90° of the walk angle, falling linearly to 0 at 180°.
  float directionStrength() const;
  /// The same for a body yaw of `heading` degrees.
  float directionStrength(float heading) const;
  bool IsFacingWalkDirection() const { return directionStrength() > 0.5f; }
  /// Height of the capsule's world bounds, units.
  float height() const;
  float headHeight() const { return height(); }
  float handHeight() const { return height() * 0.8f; }
  float hipHeight() const { return height() * 0.4f; }
  float legHeight() const { return height() * 0.2f; }
  Vec3 headPosition() const;
  Vec3 handPosition() const;
  Vec3 hipPosition() const;
  Vec3 legPosition() const;
  /// Whether the motor's required companions (capsule, body, animator) are all present.
  bool hasCompanions() const;
  /// Puts the character at `position`, standing still, on a fresh path through it along `angle` (degrees; the turn
  /// stack is emptied): a respawn at a checkpoint.
  void PlaceOnPath(Vec3 position, float angle);
  /// The turn stack holds entries and its last one is `turn`.
  bool IsLastTurn(const lb::Turn& turn) const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  Component* actionComponent() const;
  float lateDeltaTime() const;
  void updateLayerAndDeath();
  void updateSpeedUp(float dt);
  void latchInput();
  void updateRopeClimb(float dt);
  void updateTimers(float dt);

  // sensing (motor_sensing.cpp)
  bool isSolidHit(const RaycastHit& hit) const;
  int castRay(Vec3 origin, Vec3 direction, float length, std::vector<RaycastHit>& buffer);
  void prepareSensing();
  void updateGround();
  GameObject* findObstacle(float directionAngle, float height, float threshold, Vec3& normal);
  void updateWallAndObstacle();
  void updatePush();
  void updateFall();
  void updateSlide();

  // locomotion (motor_locomotion.cpp)
  void applyMovement(float dt);
  void applyDash(float dt);
  void applyWalk(float dt);
  void knockDashHits();
  void applyGravity(float dt);
  void applyJump();

  // path (motor_path.cpp)
  void applyTurn(float dt);
  void applyPath();

  // edges (motor_edges.cpp)
  void updateEdge();
  void applyEdge(float dt);
  void updateEdgePoints(Edge& edge);

  // ropes (motor_ropes.cpp)
  void updateRope(float dt);
  Vec3 ropeUp() const;
  Vec3 ropeForward() const;
  float currentRopeAngle() const;
  RopeBit idealHandGrabbedRope();
  Rope* idealNearestHipRope();
  Rope* idealLegGrabbedRope();

  // combat (motor_combat.cpp)
  void updateGettingHit();
  void updateWeapons();
  bool canStartCombo() const;
  void comboStep(lb::Weapon& weapon);
  void singleAttackStep(lb::Weapon& weapon);
  void endCombo(lb::Weapon& weapon);

  // animation parameters (motor_animation.cpp)
  void updateAnimator(float dt);

  // inverse kinematics (motor_ik.cpp)
  void updateIK(float dt);

  // ---- state, in declaration order ----
  bool _hasRegistered = false;
  Ref<Animator> _animator;
  Ref<Rigidbody> _body;
  Ref<CapsuleCollider> _capsule;
  float _speedUp = 1;
  float _speedTimer = 0;
  bool _isDashing = false;
  bool _doesDashCausesToFall = false;
  float _dashDelta = 0;
  float _coveredDashDistance = 0;
  float _dashDistance = 0;
  std::vector<Ref<GameObject>> _dashHits;
  float _nextAngle = 90;
  float _previousAngle = 90;
  float _movementInput = 0;
  float _climbInput = 0;
  bool _jumpInput = false;
  bool _previousJumpInput = false;
  float _noMovementTimer = 0;
  float _groundTimer = 0;
  float _jumpTimer = 0;
  float _hangTimer = 0;
  float _freeRopeTimer = 1;
  Ref<Rope> _freeTimedRope;
  float _wallJumpTimer = 0;
  float _postDashGravityTimer = 0;
  float _movement = 0;
  float _ropeClimb = 0;
  bool _wantsToStandUp = false;
  bool _wasJustHit = false;
  bool _isGettingHit = false;
  bool _isEdgeJumping = false;
  bool _isGrounded = true;
  bool _isPushing = false;
  bool _isEdgeClimbing = false;
  Ref<GameObject> _obstacle;
  Ref<GameObject> _wall;
  Vec3 _wallNormal{0};
  bool _canDoSecondJump = true;
  bool _isSecondJumping = false;
  float _secondJumpTimer = 0;
  int _comboIndex = 0;
  bool _isDoingCombo = false;
  bool _isDoingNonComboAttack = false;
  bool _wantsToAttack = false;
  bool _hasStartedCurrentAttack = false;
  bool _hasReachedComboAnimation = false;
  bool _wantsToBreakCombo = false;
  bool _wantsToJump = false;
  bool _isJumping = false;
  float _jumpLegTimer = 0;
  float _currentFoot = 0;
  float _footDelay = 0;
  float _landDelay = 0;
  float _invincibilityTimer = 0;
  bool _isFalling = false;
  bool _isStandingUp = false;
  bool _isTemporaryFall = false;
  bool _hasBeganFalling = false;
  bool _isOnSlope = false;
  bool _isSliding = false;
  bool _isWallSliding = false;
  bool _isOnWalkableSurface = false;
  std::vector<RaycastHit> _raycastHits;           ///< 32 entries, allocated at construction
  std::vector<RaycastHit> _secondaryRaycastHits;  ///< 32 entries, allocated at construction
  std::vector<Collider*> _colliders;              ///< 32 entries, allocated at construction
  Ref<Edge> _edge;
  bool _wasHangingOnEdge = false;
  Vec3 _lastEdgeRight{0};
  Vec3 _lastLocalPointOnEdge{0};
  Vec3 _lastEdgeRelevantPosition{0};
  RopeBit _handGrabbedRope;
  Ref<Rope> _nearestHipRope;
  Vec3 _relativeHeadPosition{0};
  Vec3 _relativeLeftHandPosition{0};
  Vec3 _relativeRightHandPosition{0};
  Vec3 _relativeHipPosition{0};
  float _ropeHipOffset = 0;
  float _relativeHeadHeight = 0;
  float _relativeHipHeight = 0;
  Ref<Rope> _legGrabbedRope;
  float _ropeAngle = 0;
  std::vector<RopeBit> _collidedRopeBits;
  static constexpr size_t kActionsRoom = 8;
  static constexpr size_t kTurnsRoom = 16;
  std::vector<ForwardRef<OnAction>> _actions;
  std::vector<TurnDesc> _turns;
  Vec3 _originalPosition{0};
  lb::IK _leftArmIK;
  lb::IK _rightArmIK;
  lb::IK _headIK;
  float _armIKIntensity = 0;
  float _headIKIntensity = 0;
  float _hipIKIntensity = 0;

  // not state: the speed trail's registered operations, looked up once per trail type
  const ComponentType* _trailType = nullptr;
  const MethodInfo* _trailShow = nullptr;
  const MethodInfo* _trailHide = nullptr;
  // not state: the object's CharacterTime, looked up again only when its components change
  mutable CharacterTime* _characterTime = nullptr;
  mutable uint32_t _characterTimeAt = 0;  ///< the object's componentChanges() at the lookup (0: none yet)
};

}  // namespace lb
