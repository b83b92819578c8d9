#pragma once
// A rigid body: the colliders on its object and on descendants without a nearer body move with it as one solid.
// In the physics world while enabled on an active object.
//
// Fields are public for data and game code; changes reach the simulation at the next fixed step, except
// `detectCollisions`, which queries and trigger checks read live. Moving the transform by hand moves the body
// before the next query or step: a dynamic body is teleported (keeping its velocity), a kinematic one is swept
// so that what rests on it is carried along.

#include "platform/core/component.hpp"
#include "platform/math/math.hpp"

namespace lb {

namespace physics_detail {
struct BodyEntry;
}

enum class ForceMode {
  Force = 0,           ///< newtons, applied over the next fixed step: Δv = F / mass × 0.02 s
  Impulse = 1,         ///< newton-seconds, at once: Δv = F / mass
  VelocityChange = 2,  ///< units/s, at once, whatever the mass
  Acceleration = 3,    ///< units/s², applied over the next fixed step: Δv = F × 0.02 s
};

class Rigidbody : public Component {
  LB_COMPONENT(Rigidbody)
 public:
  float mass = 1;              ///< kilograms, above 0 (smaller values are clamped to 1e-7)
  bool useGravity = true;      ///< characters turn it off: their motor applies its own gravity
  bool isKinematic = false;    ///< moved only by its transform; carries what rests on it; not moved by forces
  bool detectCollisions = true;///< off: no contacts, no trigger events, invisible to queries (still integrated)
  bool freezeRotation = false; ///< contacts and joints never turn it; its transform's rotation stays as set
  float drag = 0;              ///< 1/s: velocity × 1 / (1 + drag × 0.02) every fixed step
  float angularDrag = 0.05f;   ///< 1/s, the same for the turning speed

  /// Linear velocity, units/s (of the centre of mass). A kinematic body reports how fast it was swept.
  Vec3 velocity() const;
  /// Sets the velocity at once (ignored by a kinematic body's motion).
  void setVelocity(Vec3 v);
  /// Turning speed, radians/s about world axes.
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 w);
  /// Pushes the body; ignored while kinematic or outside the physics world.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// World position of the centre of mass (the volume-weighted centre of its solid colliders).
  Vec3 worldCenterOfMass() const;
  bool isInPhysicsWorld() const { return _entry != nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  Vec3 _velocity{0};         ///< data field "velocity": the start velocity, then a mirror of the simulation's
  Vec3 _angularVelocity{0};
  physics_detail::BodyEntry* _entry = nullptr;
};

}  // namespace lb
