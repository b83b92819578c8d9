#include "platform/core/asset_file.hpp"

namespace lb {

std::filesystem::path AssetFileInside(const std::filesystem::path& root, std::string_view assetPath) {
  namespace fs = std::filesystem;
  fs::path relative(assetPath);
  if (relative.has_root_path()) return {};
  std::error_code ec;
  fs::path base = fs::weakly_canonical(root, ec);
  if (ec) return {};
  fs::path file = fs::weakly_canonical(root / relative, ec);
  if (ec) return {};
  fs::path inside = file.lexically_relative(base);
  if (inside.empty() || *inside.begin() == "..") return {};
  return file;
}

}  // namespace lb
