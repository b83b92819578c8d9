#pragma once
// The assets root and how asset paths ("prefabs/dust.json") and scene names ("Scene_1") become files.

#include <filesystem>
#include <string>
#include <string_view>

namespace lb::Assets {

/// Sets the folder asset paths are relative to (process-wide; default: the source tree's assets/).
void setRoot(std::filesystem::path root);
/// The current assets root.
const std::filesystem::path& root();
/// The file an asset path names (relative to the root; an absolute path, which only code gives, is kept as it is).
std::filesystem::path resolve(std::string_view assetPath);
/// Whether an asset path stays inside the root once `..` and symbolic links are resolved: the scene reader, where
/// every path named by data comes in, refuses any other.
bool insideRoot(std::string_view assetPath);
/// The file an asset path names once `..` and symbolic links are resolved; empty when it leads outside the root.
std::filesystem::path fileInside(std::string_view assetPath);
/// Whether the asset path names an existing regular file.
bool exists(std::string_view assetPath);
/// A scene name becomes `ROOT/scenes/NAME.json`; anything that names an existing file, or ends in .json, is a path.
std::filesystem::path scenePath(std::string_view nameOrPath);
/// How a file is named in messages: its asset path when it lies under the root, otherwise the path as given.
std::string displayName(const std::filesystem::path& file);
/// Reads a whole file into `out`; false when it cannot be read.
bool readFile(const std::filesystem::path& file, std::string& out);

}  // namespace lb::Assets
