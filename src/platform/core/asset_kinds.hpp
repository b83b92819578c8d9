#pragma once
// Kinds of asset files ("sound", "controller") and how each is read. The subsystem that loads a kind registers a
// check for it, so checking scene data reads every file an asset field names exactly as the game will, and a
// sound field naming a prefab, or a truncated sound file, is an error of the data rather than a surprise later.

#include <filesystem>
#include <string>
#include <string_view>

namespace lb::AssetKinds {

/// Reads `file` (the asset `assetPath`) as this kind; returns what is wrong, or empty when it is usable.
using Check = std::string (*)(const std::filesystem::path& file, std::string_view assetPath);

/// Registers the reader of a kind (from a static initialiser of the subsystem that loads it).
void Register(std::string kind, Check check);
/// What is wrong with `file` as a `kind`; empty when it is fine, or no reader of that kind is linked in.
std::string Problem(std::string_view kind, const std::filesystem::path& file, std::string_view assetPath);

}  // namespace lb::AssetKinds
