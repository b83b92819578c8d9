#pragma once
// The motor's tuning records. Plain values set per character in level data; `Default()` gives a new motor's.

#include "motor/ik/ik.hpp"
#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"
#include "platform/math/math.hpp"

namespace lb {

/// Ground movement.
struct WalkSettings {
  float Speed = 5;                ///< top walking speed along the path, units/s
  float Acceleration = 10;        ///< blend rate toward the wanted speed with input, 1/s
  float Decceleration = 20;       ///< blend rate toward standstill without input, 1/s
  float TurnSpeed = 7;            ///< blend rate of the body's yaw toward the walk angle, 1/s
  float ObstacleThreshold = 0.1f;  ///< reach of the obstacle probe beyond the capsule radius, units
  float PushThreshold = 0.05f;     ///< reach of the push probe beyond the capsule radius, units
  static WalkSettings Default() { return {}; }
};

/// Dashes started by attacks.
struct DashSettings {
  float Speed = 15;            ///< the dash parameter advances by Speed × dt ÷ dash distance per fixed step
  Vec2 Push{200, 200};         ///< force on bodies a knocking dash hits: x along the dash, y up
  float NoGravityTime = 0.35f;  ///< seconds without gravity in the air after a dash
  static DashSettings Default() { return {}; }
};

/// Ground angles, degrees from horizontal.
struct SlopeSettings {
  float MinSlopeAngle = 25;  ///< lower bound (exclusive) of a sliding slope
  float MaxSlopeAngle = 60;  ///< upper bound (exclusive) of a sliding slope
  float MaxWalkAngle = 35;   ///< ground this steep or steeper is not walkable
  float SlideSpeed = 4;      ///< kept for data; movement does not read it
  static SlopeSettings Default() { return {}; }
};

/// Air movement, jumps and gravity.
struct AirSettings {
  float Speed = 4;                ///< top speed along the path in the air, units/s
  float Acceleration = 5;         ///< 1/s
  float Decceleration = 5;        ///< 1/s
  float GroundJumpStrength = 10;  ///< upward speed of a jump from the ground, units/s
  float AirJumpStrength = 10;     ///< upward speed of any jump made off the ground, units/s
  float Gravity = 20;             ///< units/s²
  float GroundThreshold = 0.2f;   ///< ground probe length below the feet (plus 0.1), units
  static AirSettings Default() { return {}; }
};

/// Wall slides and wall jumps.
struct WallSettings {
  float JumpStrength = 5;   ///< speed along the wall normal added by a wall jump, units/s
  float JumpTime = 0.5f;    ///< seconds of frozen air steering after a wall jump
  float Gravity = 5;        ///< gravity while sliding down a wall, units/s²
  float Threshold = 0.05f;  ///< reach of the wall probe beyond the capsule radius, units
  float MinAngle = 80;      ///< a surface is a wall or obstacle only if steeper than this, degrees
  static WallSettings Default() { return {}; }
};

/// Edges and ropes.
struct ClimbingSettings {
  float EdgeHeight = 0;         ///< how far the body's top stands above an edge while hanging, units
  float SwingSpeed = 40;        ///< rope push per unit of movement input
  float RopeClimbSpeed = 2;     ///< units/s
  float RopeJumpStrength = 10;  ///< cap of the rope velocity carried into a rope jump, units/s
  float RopeIgnoreTime = 1;     ///< seconds a rope let go of cannot be grabbed again
  static ClimbingSettings Default() { return {}; }
};

/// Bones for the arm, head and hip corrections; a missing end switches its part off.
struct IKSettings {
  IKChain LeftArmChain = IKChain::Default();
  IKChain RightArmChain = IKChain::Default();
  IKChain UpperBodyChain = IKChain::Default();
  Ref<GameObject> LeftHand;
  Ref<GameObject> RightHand;
  Ref<GameObject> Head;
  static IKSettings Default() { return {}; }
};

LB_RECORD_TYPE(WalkSettings);
LB_RECORD_TYPE(DashSettings);
LB_RECORD_TYPE(SlopeSettings);
LB_RECORD_TYPE(AirSettings);
LB_RECORD_TYPE(WallSettings);
LB_RECORD_TYPE(ClimbingSettings);
LB_RECORD_TYPE(IKSettings);

}  // namespace lb
