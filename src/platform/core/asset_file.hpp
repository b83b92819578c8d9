#pragma once
// Where an asset path named by data may lead: only to files inside the assets root.

#include <filesystem>
#include <string_view>

namespace lb {

/// The file `assetPath` names under `root` once `..` and symbolic links are resolved; empty when that lies
/// outside `root` (an absolute path, a climb past the root, a link leading out), so data never opens other files.
std::filesystem::path AssetFileInside(const std::filesystem::path& root, std::string_view assetPath);

}  // namespace lb
