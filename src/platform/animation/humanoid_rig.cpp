/*
 * Builds a bone hierarchy from a table of parent links and local offsets. The armature and hips
 * are made first, then each link hangs a new object under a parent created before it. Only
 * positions are set here.
 */
#include "platform/animation/humanoid_rig.hpp"

#include "platform/animation/humanoid.hpp"
#include "platform/core/world.hpp"

namespace lb {

GameObject* BuildHumanoidRig(World& world, GameObject& character) {
  using B = HumanBone;
  struct Link {
    B bone, parent;
    Vec3 offset;  // local position under the parent; left is −X
  };
  // Parents must come before their children, because the loop looks up each parent in `bones` as
  // it goes.
  static const Link kLinks[] = {
      {B::Spine, B::Hips, {0, 0.15f, 0}},           {B::Chest, B::Spine, {0, 0.25f, 0}},
      {B::Neck, B::Chest, {0, 0.25f, 0}},           {B::Head, B::Neck, {0, 0.1f, 0}},
      {B::LeftShoulder, B::Chest, {-0.1f, 0.2f, 0}}, {B::RightShoulder, B::Chest, {0.1f, 0.2f, 0}},
      {B::LeftUpperArm, B::LeftShoulder, {-0.12f, 0, 0}}, {B::RightUpperArm, B::RightShoulder, {0.12f, 0, 0}},
      {B::LeftLowerArm, B::LeftUpperArm, {0, -0.3f, 0}},  {B::RightLowerArm, B::RightUpperArm, {0, -0.3f, 0}},
      {B::LeftHand, B::LeftLowerArm, {0, -0.28f, 0}},     {B::RightHand, B::RightLowerArm, {0, -0.28f, 0}},
      {B::LeftUpperLeg, B::Hips, {-0.12f, -0.05f, 0}},    {B::RightUpperLeg, B::Hips, {0.12f, -0.05f, 0}},
      {B::LeftLowerLeg, B::LeftUpperLeg, {0, -0.45f, 0}}, {B::RightLowerLeg, B::RightUpperLeg, {0, -0.45f, 0}},
      {B::LeftFoot, B::LeftLowerLeg, {0, -0.45f, 0}},     {B::RightFoot, B::RightLowerLeg, {0, -0.45f, 0}},
  };
  GameObject* armature = world.CreateObject("Armature", &character);
  GameObject* bones[kHumanBoneCount] = {};
  bones[boneIndex(B::Hips)] = world.CreateObject(std::string(HumanBoneName(B::Hips)), armature);
  // The leg offsets add up to 0.95 below the hips, which puts the foot bones at a height of 0.05.
  bones[boneIndex(B::Hips)]->transform().setLocalPosition(Vec3(0, 1, 0));
  for (const Link& l : kLinks) {
    GameObject* o = world.CreateObject(std::string(HumanBoneName(l.bone)), bones[boneIndex(l.parent)]);
    o->transform().setLocalPosition(l.offset);
    // Stored so that later links can find this bone as their parent.
    bones[boneIndex(l.bone)] = o;
  }
  return armature;
}

}  // namespace lb
