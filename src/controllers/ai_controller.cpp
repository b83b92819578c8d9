/*
 * Steers a character by feeding its motor facing, walk, jump and attack inputs from the frame
 * update. An update first handles being knocked down, then runs the attack countdown, then takes
 * either the patrol or the attack step. The attack step starts the countdown that later updates
 * run down, while noticing an opponent during patrol switches the state. Walking and turning
 * compare positions as single coordinates along the motor's camera right, so those decisions stay
 * one-dimensional.
 */
#include "controllers/ai_controller.hpp"

#include "characters/character.hpp"
#include "motor/character_motor.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/capsule_collider.hpp"

namespace lb {

LB_REGISTER_COMPONENT(AIController) {
  type.single();
  using A = AIController;
  type.needs({"CharacterMotor"});
  type.field("State", &A::State);
  type.field("Target", &A::Target);
  type.field("PatrolLeft", &A::PatrolLeft);
  type.field("PatrolRight", &A::PatrolRight);
  type.field("MinEnemyDistance", &A::MinEnemyDistance);
  type.field("EnemyAttackDistance", &A::EnemyAttackDistance);
  type.field("AttackWait", &A::AttackWait);
  type.field("ResetAttackCounterOnHit", &A::ResetAttackCounterOnHit);
  type.field("AutoNotice", &A::AutoNotice);
  type.field("NoticeDistance", &A::NoticeDistance);
  type.field("AutoStandUp", &A::AutoStandUp);
  type.field("ForgetDistance", &A::ForgetDistance);
  type.state("_motor", &A::_motor);
  type.state("_capsule", &A::_capsule);
  type.state("_center", &A::_center);
  type.state("_hasCenter", &A::_hasCenter);
  type.state("_direction", &A::_direction);
  type.state("_attack", &A::_attack);
  type.method<&A::Attack>("Attack");
  type.method<&A::CalmDown>("CalmDown");
}

float CapsuleReach(const GameObject& object) {
  const CapsuleCollider* capsule = object.GetComponent<CapsuleCollider>();
  return capsule ? Length(object.transform().TransformVector(Vec3(0, 0, capsule->radius))) : 0.0f;
}

namespace {
float pathCoordinate(Vec3 position, Vec3 pathRight) { return glm::dot(position, pathRight); }
}  // namespace

void AIController::Attack(GameObject* target) {
  if (!target) {
    CalmDown();
    return;
  }
  // A running countdown is left alone, so a new target inherits the time remaining from the old
  // one.
  State = AIState::Attack;
  Target = target;
}

// `_attack` needs no reset here: the next countdown pass finds no target and sets it to 0.
void AIController::CalmDown() {
  State = AIState::Patrol;
  Target = nullptr;
}

Vec3 AIController::patrolBase() const { return _hasCenter ? _center : transform().position(); }

Vec3 AIController::LeftPoint() const {
  const CharacterMotor* motor = _motor.get();
  if (!motor) return transform().position();
  return patrolBase() - motor->CameraRight() * PatrolLeft;
}

Vec3 AIController::RightPoint() const {
  const CharacterMotor* motor = _motor.get();
  if (!motor) return transform().position();
  return patrolBase() + motor->CameraRight() * PatrolRight;
}

void AIController::Awake() {
  _motor = GetComponent<CharacterMotor>();
  _capsule = GetComponent<CapsuleCollider>();
}

void AIController::OnEnable() {
  // Enabling again moves the patrol centre to where the character stands then.
  _center = transform().position();
  _hasCenter = true;
}

void AIController::Update() {
  CharacterMotor* motor = _motor.get();
  if (!motor) return;  // nothing to steer

  // A knocked-down character decides nothing; the countdown waits too.
  if (motor->IsFalling()) {
    if (AutoStandUp) motor->StandUp();
    return;
  }

  GameObject* target = Target.get();
  CharacterMotor* targetMotor = target ? target->GetComponent<CharacterMotor>() : nullptr;
  const Vec3 own = transform().position();

  // Line of attack: only distances along the facing count, so an ally above or beside still blocks.
  bool targetInFront = false;
  bool allyInTheWay = false;
  if (targetMotor) {
    const Vec3 facing = motor->Forward();
    const float targetAhead = glm::dot(facing, target->transform().position() - own);
    if (targetAhead > 0) {
      targetInFront = true;
      const Character self = Characters::Get(&gameObject());
      for (const Character& other : Characters::All()) {
        GameObject* object = other.Object.get();
        // Where either side is unset, `IsSameSide` goes by having an AI, so other AI characters
        // then count as allies.
        if (!object || object == self.Object.get() || !other.IsSameSide(self)) continue;
        const float ahead = glm::dot(facing, object->transform().position() - own);
        // With the target 4 ahead, an ally at 2 blocks the blow while one at 6 or behind does not.
        if (ahead > 0 && ahead < targetAhead) {
          allyInTheWay = true;
          break;
        }
      }
    }
  }

  // Attack countdown: a blow when it runs out with a clear line; otherwise it goes idle and restarts once the
  // target is within reach again.
  if (_attack > kEpsilon && targetMotor && targetMotor->IsAlive) {
    // The reset comes before the subtraction, so a hit holds the countdown near its full length
    // for as long as it lasts.
    if (ResetAttackCounterOnHit && motor->IsGettingHit()) _attack = AttackWait;
    _attack -= time().deltaTime();
    // A blocked blow is not retried each frame: in the attack state, with the target in reach, the
    // attack step refills the countdown at once, so with a wait of 1 the next chance comes a
    // second later.
    if (_attack < kEpsilon && targetInFront && !allyInTheWay) {
      motor->InputAttack();
      _attack = AttackWait;
    }
  } else {
    _attack = 0;
  }

  const float ownCoordinate = pathCoordinate(own, motor->CameraRight());
  switch (State) {
    case AIState::Attack:
      attackStep(*motor, allyInTheWay, ownCoordinate);
      break;
    case AIState::Patrol:
      // The step is already chosen, so a target noticed here is pursued from the next update on;
      // this frame still patrols.
      if (AutoNotice) noticeStep();
      patrolStep(*motor, ownCoordinate);
      break;
  }
}

void AIController::attackStep(CharacterMotor& motor, bool allyInTheWay, float ownCoordinate) {
  GameObject* target = Target.get();
  if (!target) {
    State = AIState::Patrol;
    return;
  }
  const float selfReach = CapsuleReach(gameObject());
  const float reaches = selfReach + CapsuleReach(*target);
  // Distances are between object positions, so both reaches are added: 1 plus 0.5 and 0.5 stops at
  // 2.
  const float stopDistance = MinEnemyDistance + reaches;
  const float attackDistance = EnemyAttackDistance + reaches;

  const Vec3 own = transform().position();
  const Vec3 other = target->transform().position();
  // The countdown starts by the full distance, height included, and only when idle, so staying in
  // reach does not restart it.
  if (Length(other - own) < attackDistance && _attack < kEpsilon) _attack = AttackWait;

  const float horizontal = Length(Vec3(other.x - own.x, 0, other.z - own.z));
  // Height is left out, so a target far above or below is not forgotten for that alone.
  if (horizontal > ForgetDistance) {
    Target = nullptr;
    State = AIState::Patrol;
    return;
  }

  const float targetCoordinate = pathCoordinate(other, motor.CameraRight());
  // Standing inside the target's reach the facing is left alone, so the two do not spin about each other.
  if (horizontal > selfReach)
    motor.Direction = ownCoordinate >= targetCoordinate ? CharacterDirection::Left : CharacterDirection::Right;
  if (horizontal <= stopDistance || allyInTheWay) return;

  float direction = 0;
  if (ownCoordinate < targetCoordinate + kEpsilon) direction = 1;
  else if (ownCoordinate > targetCoordinate - kEpsilon) direction = -1;
  if (direction == 0) return;

  // Walking into the target itself is closing in: no jump over it.
  if (motor.IsBlocked() && motor.IsFacingWalkDirection()) {
    if (motor.Obstacle() != target) motor.InputJump();
    return;
  }
  motor.InputMovement(direction);
}

void AIController::noticeStep() {
  // Every opponent in range is taken in turn: the last one in registry order stays the target.
  const Character self = Characters::Get(&gameObject());
  const Vec3 own = transform().position();
  for (const Character& other : Characters::All()) {
    GameObject* object = other.Object.get();
    if (!object || object == &gameObject() || other.IsSameSide(self)) continue;
    if (Length(object->transform().position() - own) < NoticeDistance) Attack(object);
  }
}

void AIController::patrolStep(CharacterMotor& motor, float ownCoordinate) {
  const Vec3 pathRight = motor.CameraRight();
  // With the centre at 10, 3 to the left and 4 to the right, and a unit `pathRight`, the ends lie
  // at 7 and 14.
  const float rightEnd = pathCoordinate(_center + pathRight * PatrolRight, pathRight);
  const float leftEnd = pathCoordinate(_center - pathRight * PatrolLeft, pathRight);
  if (_direction >= 1) {
    motor.Direction = CharacterDirection::Right;
    // Reaching the end only flips the direction; facing and walking the other way start with the
    // next patrol step.
    if (ownCoordinate >= rightEnd) {
      _direction = -1;
      return;
    }
    walkOrJump(motor, 1);
  } else {
    motor.Direction = CharacterDirection::Left;
    if (ownCoordinate <= leftEnd) {
      _direction = 1;
      return;
    }
    walkOrJump(motor, -1);
  }
}

// Walls, crates and other characters alike are jumped at.
void AIController::walkOrJump(CharacterMotor& motor, float direction) {
  if (motor.IsBlocked() && motor.IsFacingWalkDirection())
    motor.InputJump();
  else
    motor.InputMovement(direction);
}

}  // namespace lb
