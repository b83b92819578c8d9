#pragma once
// The enemy's controls: every frame turns the character's place, its target and the other registered characters
// into one-frame commands for the motor on the same object. Two states: patrolling back and forth around a home
// point (noticing opponents that come near), and closing in on one target to strike it every `AttackWait`
// seconds while it is in front and no ally stands between.
//
// The home point is taken at every enabling (first enabling, waking from sleep, the game flow resuming), so a
// patrol always centres on where the character stood then. A disabled controller gives no input.

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"
#include "platform/math/math.hpp"

#include <cstdint>

namespace lb {

class CapsuleCollider;
class CharacterMotor;

enum class AIState : int32_t {
  Patrol = 0,  ///< back and forth around the home point
  Attack = 1,  ///< closing in on `Target` and striking it
};

LB_DESCRIBE_ENUM(AIState, {{"Patrol", 0}, {"Attack", 1}});

class AIController : public Component {
  LB_COMPONENT(AIController)
 public:
  AIState State = AIState::Patrol;
  Ref<GameObject> Target;              ///< the character being attacked; none while patrolling
  float PatrolLeft = 1.0f;             ///< patrol reach left of the home point, units
  float PatrolRight = 1.0f;            ///< patrol reach right of the home point, units
  float MinEnemyDistance = 0.1f;       ///< gap beyond both capsule radii at which closing in stops, units
  float EnemyAttackDistance = 0.3f;    ///< gap beyond both capsule radii within which the countdown starts, units
  float AttackWait = 1.0f;             ///< seconds from the countdown's start to a blow, and between blows
  bool ResetAttackCounterOnHit = true;  ///< being hit restarts the countdown
  bool AutoNotice = true;              ///< while patrolling, attack an opponent that comes near
  float NoticeDistance = 2.0f;         ///< units below which an opponent is noticed
  bool AutoStandUp = false;            ///< when knocked down, ask to stand up every frame
  float ForgetDistance = 15.0f;        ///< horizontal units beyond which the target is given up

  /// Attacks `target` from now on; none calms down instead. The reference is only stored.
  void Attack(GameObject* target);
  /// Back to patrolling, without a target.
  void CalmDown();
  /// Ends of the patrol, world space: the home point (or the own position before the first enabling) minus /
  /// plus path right times `PatrolLeft` / `PatrolRight`; the own position without a motor. For level tools.
  Vec3 LeftPoint() const;
  Vec3 RightPoint() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void attackStep(CharacterMotor& motor, bool allyInTheWay, float ownCoordinate);
  void noticeStep();
  void patrolStep(CharacterMotor& motor, float ownCoordinate);
  /// Walks `direction` (+1 right, −1 left along the path), or jumps when the way ahead is blocked.
  void walkOrJump(CharacterMotor& motor, float direction);
  Vec3 patrolBase() const;

  Ref<CharacterMotor> _motor;
  Ref<CapsuleCollider> _capsule;
  Vec3 _center{0};
  bool _hasCenter = false;
  int _direction = 1;  ///< 1 or more: heading right; below 1: left
  float _attack = 0;   ///< attack countdown, seconds; idle while not above the smallest positive float
};

/// World-space radius of the capsule on `object`: the local (0, 0, radius) carried by the object's rotation and
/// scale. 0 without a capsule.
float CapsuleReach(const GameObject& object);

}  // namespace lb
