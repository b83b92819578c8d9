// IK — records, the mirror's forward kinematics, the cyclic-coordinate-descent solve and the blend into the bones.

#include "motor/ik/ik.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"

#include <functional>

namespace lb {

LB_DESCRIBE_RECORD(IKBone, r) {
  r.field("Transform", &IKBone::Transform);
  r.field("Weight", &IKBone::Weight);
}

LB_DESCRIBE_RECORD(IKChain, r) {
  r.field("Iterations", &IKChain::Iterations);
  r.field("Bones", &IKChain::Bones);
}

// ---- mirror --------------------------------------------------------------------------------------------------

void IKTransform::Reset(const lb::Transform* link) {
  Change = kIdentity;
  Link = link;
  Parent = nullptr;
  Child = nullptr;
}

Vec3 IKTransform::Forward() const { return _storedTotalChange * Link->forward(); }

void IKTransform::Calc() {
  for (IKTransform* t = this; t; t = t->Child) {
    if (const IKTransform* p = t->Parent) {
      t->_storedTotalChange = p->_storedTotalChange * t->Change;
      // Scale is left out on purpose: the characters' skeletons are unscaled.
      t->Position = p->Position + p->Rotation * t->Link->localPosition();
    } else {
      t->_storedTotalChange = t->Change;
      t->Position = t->Link->position();
    }
    t->Rotation = t->_storedTotalChange * t->Link->rotation();
  }
}

// ---- solver --------------------------------------------------------------------------------------------------

float IK::now() const { return Target ? Target->world().time().realtimeSinceStartup() : _updateTime; }

void IK::UpdateMove(Vec3 targetPosition, float delay, float weight, int iterations) {
  // The throttle runs on real time, so a hit pause does not freeze the hands in place.
  if (const float t = now(); t - _updateTime >= delay) {
    CalcMove(targetPosition, iterations);
    _updateTime = t;
  }
  AssignTransforms(weight);
}

void IK::UpdateAim(Vec3 targetPosition, float delay, float weight, int iterations) {
  if (const float t = now(); t - _updateTime >= delay) {
    CalcAim(targetPosition, iterations);
    _updateTime = t;
  }
  AssignTransforms(weight);
}

bool IK::prepareTransforms() {
  if (Bones.empty() || !Target) return false;
  for (IKBone& bone : Bones) bone.Link = nullptr;

  _target = &_transforms[0];
  _target->Reset(&Target->transform());
  int last = static_cast<int>(Bones.size());
  findBone(*_target, last);

  // Walk up to the root-most bone. A chain that would need more mirrors than there are stops at the last one:
  // the bones beyond it take no part, and the topmost mirror stands at its real world pose.
  IKTransform* below = _target;
  int used = 1;
  for (const Transform* t = Target->transform().parent(); t && last >= 1 && used < kMaxTransforms; t = t->parent()) {
    IKTransform& mirror = _transforms[used++];
    mirror.Reset(t);
    findBone(mirror, last);
    below->Parent = &mirror;
    mirror.Child = below;
    below = &mirror;
  }
  below->Calc();
  return true;
}

void IK::findBone(IKTransform& mirror, int& last) {
  // Only below the last match: bones are met root first while walking up, and bone 0 ends the walk.
  for (int i = last - 1; i >= 0; --i) {
    IKBone& bone = Bones[static_cast<size_t>(i)];
    if (bone.Transform.get() == &mirror.Link->gameObject()) {
      bone.Link = &mirror;
      last = i;
      return;
    }
  }
}

template <class Solve>
void IK::solve(int iterations, Solve&& solveBone) {
  if (iterations < 1 || !prepareTransforms()) return;
  const int n = static_cast<int>(Bones.size());
  // The end bone takes its full weight every pass; the bones above it a share growing with each pass.
  for (int pass = 1; pass <= iterations; ++pass) {
    for (int i = 0; i < n - 1; ++i) solveBone(Bones[static_cast<size_t>(i)], static_cast<float>(pass) / n);
    solveBone(Bones[static_cast<size_t>(n - 1)], 1.0f);
  }
}

void IK::CalcMove(Vec3 targetPosition, int iterations) {
  solve(iterations, [&](IKBone& bone, float m) { solveMoveBone(targetPosition, bone, m); });
}

void IK::CalcAim(Vec3 targetPosition, int iterations) {
  solve(iterations, [&](IKBone& bone, float m) { solveAimBone(targetPosition, bone, m); });
}

void IK::solveMoveBone(Vec3 targetPosition, IKBone& bone, float weightMultiplier) {
  IKTransform* mirror = mirrorOf(bone);
  if (!mirror) return;
  const Vec3 p = mirror->Position;
  const Quat r = FromToRotation(Normalized(_target->Position - p), Normalized(targetPosition - p));
  mirror->Change = Lerp(mirror->Change, r * mirror->Change, bone.Weight * weightMultiplier);
  mirror->Calc();
}

void IK::solveAimBone(Vec3 targetPosition, IKBone& bone, float weightMultiplier) {
  IKTransform* mirror = mirrorOf(bone);
  if (!mirror) return;
  const Quat r = FromToRotation(_target->Forward(), Normalized(targetPosition - _target->Position));
  mirror->Change = Lerp(mirror->Change, r * mirror->Change, bone.Weight * weightMultiplier);
  mirror->Calc();
}

void IK::AssignTransforms(float weight) {
  weight = Clamp01(weight);
  if (weight <= 0) return;  // the animated pose as it is
  // End first, so that each parent's turn carries its already-turned children along.
  for (size_t i = Bones.size(); i-- > 0;) {
    const IKBone& bone = Bones[i];
    GameObject* object = bone.Transform.get();
    const IKTransform* mirror = mirrorOf(bone);
    if (!object || !mirror) continue;
    Transform& t = object->transform();
    const Quat current = t.rotation();
    t.setRotation(Lerp(current, mirror->Change * current, weight));
  }
}

IKTransform* IK::mirrorOf(const IKBone& bone) const {
  IKTransform* link = bone.Link;
  const IKTransform* first = _transforms.data();
  const std::less<const IKTransform*> before;
  if (!link || before(link, first) || !before(link, first + kMaxTransforms)) return nullptr;
  return link;
}

}  // namespace lb
