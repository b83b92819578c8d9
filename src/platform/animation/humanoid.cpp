/*
 * Converts between bones and their names through a single table, which also supplies the list used
 * in messages.
 */
#include "platform/animation/humanoid.hpp"

#include <array>
#include <string>

namespace lb {

namespace {
// Indexed by the enum's value, so the order must match `HumanBone` exactly.
constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
    "Hips",          "Spine",         "Chest",        "Neck",          "Head",
    "LeftShoulder",  "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
    "RightLowerArm", "LeftHand",      "RightHand",    "LeftUpperLeg",  "RightUpperLeg",
    "LeftLowerLeg",  "RightLowerLeg", "LeftFoot",     "RightFoot",
};
}  // namespace

std::string_view HumanBoneName(HumanBone bone) { return kNames[boneIndex(bone)]; }

// The comparison is case-sensitive; an unknown name gives an empty result.
std::optional<HumanBone> HumanBoneFromName(std::string_view name) {
  for (int i = 0; i < kHumanBoneCount; ++i)
    if (kNames[i] == name) return static_cast<HumanBone>(i);
  return std::nullopt;
}

std::string_view HumanBoneNameList() {
  // Built on the first call and kept, so the returned view stays valid.
  static const std::string list = [] {
    std::string s;
    for (auto n : kNames) {
      if (!s.empty()) s += ", ";
      s += n;
    }
    return s;
  }();
  return list;
}

}  // namespace lb
