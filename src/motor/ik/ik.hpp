#pragma once
// A small iterative inverse-kinematics solver for one chain of bones, and the records that describe a chain.
//
// The solver works on a private mirror of the chain (the end and every transform above it up to the root-most
// bone), turning bones one by one toward the goal (cyclic coordinate descent), then blends the solved turns into
// the real bones' world rotations. Every solve starts again from the present (animated) pose, so nothing piles up
// from frame to frame except through the bones themselves.

#include "platform/core/component.hpp"  // GameObject complete for Ref<GameObject> fields
#include "platform/core/reflection.hpp"
#include "platform/math/math.hpp"

#include <array>
#include <span>
#include <vector>

namespace lb {

class IKTransform;
class Transform;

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

/// The mirror of one transform of a chain during a solve: the solver's extra turn and the solved world pose.
class IKTransform {
 public:
  Quat Change{1, 0, 0, 0};              ///< extra world-space turn on top of the animated rotation
  const lb::Transform* Link = nullptr;  ///< the real transform mirrored; valid during a solve only
  IKTransform* Parent = nullptr;        ///< toward the chain's root; none for the topmost mirror
  IKTransform* Child = nullptr;         ///< toward the chain's end; none for the end
  Vec3 Position{0};                     ///< solved world position
  Quat Rotation{1, 0, 0, 0};            ///< solved world rotation

  /// Mirrors `link` afresh: no turn, no neighbours (the solved pose is left as it was).
  void Reset(const lb::Transform* link);
  /// `Link`'s world forward axis turned by this and every turn above it.
  Vec3 Forward() const;
  /// Forward kinematics for this mirror and every one below it, from the parent's solved pose.
  void Calc();

 private:
  Quat _storedTotalChange{1, 0, 0, 0};
};

/// The solver for one chain. A plain object owned by its motor; not copyable (its bones point into it).
class IK {
 public:
  /// Mirrors available to one solve: `Target` and every transform above it up to the root-most bone.
  static constexpr int kMaxTransforms = 16;

  Ref<GameObject> Target;   ///< the chain's end (a hand, the head)
  std::span<IKBone> Bones;  ///< bones that may rotate, root first; a view of the settings that supplied them

  IK() = default;
  IK(const IK&) = delete;
  IK& operator=(const IK&) = delete;

  /// Moves `Target` toward a world point: solves when `delay` real seconds passed since the last solve (0: every
  /// call), then blends the last solve into the bones with `weight` (0 = animated pose, 1 = solved pose).
  void UpdateMove(Vec3 targetPosition, float delay, float weight, int iterations);
  /// The same, turning the chain so that `Target`'s forward axis points at the world point.
  void UpdateAim(Vec3 targetPosition, float delay, float weight, int iterations);
  /// Solves the mirror for reaching the point in `iterations` passes (nothing with no bones, no target or < 1).
  void CalcMove(Vec3 targetPosition, int iterations);
  /// Solves the mirror for aiming at the point.
  void CalcAim(Vec3 targetPosition, int iterations);
  /// Blends the solved turns into the bones' world rotations, end first; weight is clamped to 0..1.
  void AssignTransforms(float weight);

 private:
  bool prepareTransforms();
  void findBone(IKTransform& mirror, int& last);
  void solveMoveBone(Vec3 targetPosition, IKBone& bone, float weightMultiplier);
  void solveAimBone(Vec3 targetPosition, IKBone& bone, float weightMultiplier);
  template <class Solve>
  void solve(int iterations, Solve&& solveBone);
  /// Whether a bone's mirror is one of this solver's own (a copied record may carry another solver's).
  IKTransform* mirrorOf(const IKBone& bone) const;
  float now() const;

  IKTransform* _target = nullptr;
  std::array<IKTransform, kMaxTransforms> _transforms{};
  float _updateTime = 0;
};

}  // namespace lb
