#pragma once
// The humanoid bone map every character shares. Bones are child transforms of the character, found by these names.

#include <optional>
#include <string_view>

namespace lb {

enum class HumanBone : int {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftShoulder,
  RightShoulder,
  LeftUpperArm,
  RightUpperArm,
  LeftLowerArm,
  RightLowerArm,
  LeftHand,
  RightHand,
  LeftUpperLeg,
  RightUpperLeg,
  LeftLowerLeg,
  RightLowerLeg,
  LeftFoot,
  RightFoot,
};

inline constexpr int kHumanBoneCount = 19;

/// The bone's name as it appears in data and as the child object's name ("LeftUpperArm"). Static storage.
std::string_view HumanBoneName(HumanBone bone);
/// The bone of that exact name, or nothing.
std::optional<HumanBone> HumanBoneFromName(std::string_view name);
/// Every bone name, comma separated (for error messages).
std::string_view HumanBoneNameList();

/// The bone's slot in pose arrays, 0..kHumanBoneCount-1.
inline constexpr int boneIndex(HumanBone bone) { return static_cast<int>(bone); }

}  // namespace lb
