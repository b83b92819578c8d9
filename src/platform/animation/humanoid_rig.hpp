#pragma once
// A ready-made humanoid bone hierarchy for characters built in code (tests, benchmarks, tools): Armature/Hips/...
// with every bone of the humanoid map, sized for a 2-unit character standing with its feet at the origin.

namespace lb {

class GameObject;
class World;

/// Creates "Armature" under `character` and the 19 humanoid bones below it; returns the armature.
GameObject* BuildHumanoidRig(World& world, GameObject& character);

}  // namespace lb
