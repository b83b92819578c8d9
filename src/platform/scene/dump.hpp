#pragma once
// The state dump: every live object of a world with its components' public fields and private state, in the dump
// format of the design guide ({ "frame", "time", "realtime", "timeScale", "scene", "objects": [...] }).

#include <nlohmann/json.hpp>

#include <filesystem>

namespace lb {

class GameObject;
class World;

/// Every live object (depth first from the roots, children in order; templates of the asset registry and objects
/// waiting for destruction left out): path, id, activeSelf, activeInHierarchy, layer, tag, world position, world
/// Euler angles, local scale, components (type, enabled, fields, state).
nlohmann::json DumpWorld(const World& world);
/// One object's entry of the dump (without its children).
nlohmann::json DumpObject(const GameObject& object);
/// Writes DumpWorld to `file` (indented); false, with a logged error, when it cannot be written.
bool WriteDump(const World& world, const std::filesystem::path& file);

}  // namespace lb
