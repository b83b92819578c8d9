#pragma once
// A small iterative inverse-kinematics solver for one chain of bones, and the records that describe a chain.

#include "platform/core/component.hpp"  // GameObject complete for Ref<GameObject> fields
#include "platform/core/reflection.hpp"
#include "platform/math/math.hpp"

#include <vector>

namespace lb {

class IKTransform;

/// One bone of a chain and the share of the correction it takes per pass (0..1).
struct IKBone {
  Ref<GameObject> Transform;  ///< the bone's object
  float Weight = 1;
  IKTransform* Link = nullptr;  ///< the bone's mirror during a solve; owned by the solver, set by it only

  IKBone() = default;
  IKBone(Ref<GameObject> transform, float weight) : Transform(transform), Weight(weight) {}
};
LB_RECORD_TYPE(IKBone);

/// The settings of one chain: passes and bones, root first.
struct IKChain {
  int Iterations = 2;
  std::vector<IKBone> Bones;

  /// No bones, or fewer than one pass.
  bool IsEmpty() const { return Bones.empty() || Iterations < 1; }
  static IKChain Default() { return {}; }
};
LB_RECORD_TYPE(IKChain);

/// The solver for one chain. A plain object owned by its motor.
class IK {
 public:
  Ref<GameObject> Target;     ///< the chain's end (a hand, the head)
  std::vector<IKBone> Bones;  ///< bones that may rotate, root first
};

}  // namespace lb
