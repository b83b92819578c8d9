#pragma once
// A hinge between this object's Rigidbody and `connectedBody` (or a fixed point of the world when none): the two
// keep the anchor point in common and may only turn about the axis. Rope pieces hang from each other with it,
// the axis across the path, so they swing in the path plane.
//
// The joint is built from the poses at the moment both bodies are in the physics world; it is rebuilt when
// either body leaves and comes back. Field changes take effect when the joint is enabled again.

#include "platform/core/component.hpp"
#include "platform/math/math.hpp"

namespace lb {

class Rigidbody;
namespace physics_detail {
struct JointEntry;
}

class HingeJoint : public Component {
  LB_COMPONENT(HingeJoint)
 public:
  Ref<Rigidbody> connectedBody;  ///< the other body; none = hang from the world where the anchor is now
  Vec3 anchor{0};                ///< the pivot, in this object's local space
  Vec3 axis{1, 0, 0};            ///< the hinge axis, in this object's local space
  bool enableCollision = false;  ///< whether the two bodies still collide with each other

  /// Whether the hinge is built (both bodies are in the physics world).
  bool isActive() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  physics_detail::JointEntry* _entry = nullptr;
};

}  // namespace lb
