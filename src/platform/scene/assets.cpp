/*
 * Turns asset paths and scene names into files, and files back into display names, around one
 * process-wide root folder. Lookups read the root when they are called, so setRoot belongs before
 * them: paths already returned do not move with it. resolve only joins paths, while fileInside
 * leaves links and `..` to AssetFileInside.
 */
#include "platform/scene/assets.hpp"

#include "platform/core/asset_file.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

namespace lb::Assets {

namespace {
std::filesystem::path& rootStorage() {
  static std::filesystem::path root = LB_ASSETS_DIR;
  return root;
}
}  // namespace

void setRoot(std::filesystem::path root) { rootStorage() = std::move(root); }
const std::filesystem::path& root() { return rootStorage(); }

std::filesystem::path resolve(std::string_view assetPath) {
  std::filesystem::path p(assetPath);
  return p.is_absolute() ? p : root() / p;
}

bool insideRoot(std::string_view assetPath) { return !fileInside(assetPath).empty(); }

std::filesystem::path fileInside(std::string_view assetPath) { return AssetFileInside(root(), assetPath); }

bool exists(std::string_view assetPath) {
  std::error_code ec;
  return !assetPath.empty() && std::filesystem::is_regular_file(resolve(assetPath), ec);
}

std::filesystem::path scenePath(std::string_view nameOrPath) {
  std::filesystem::path p(nameOrPath);
  std::error_code ec;
  // The file test is against the working directory, not the root. "Scene_1", with no such file
  // there, becomes ROOT/scenes/Scene_1.json.
  if (p.extension() == ".json" || std::filesystem::is_regular_file(p, ec)) return p;
  return root() / "scenes" / (std::string(nameOrPath) + ".json");
}

std::string displayName(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::weakly_canonical(file, ec);
  std::filesystem::path base = std::filesystem::weakly_canonical(root(), ec);
  // The second call overwrites `ec`, so a failure on `file` shows only as an empty `full`.
  if (!ec && !full.empty() && !base.empty()) {
    std::filesystem::path rel = full.lexically_relative(base);
    if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
  }
  return file.generic_string();
}

bool readFile(const std::filesystem::path& file, std::string& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file sets failbit on `text`, not on `in`, so it reads as success.
  out = std::move(text).str();
  return !in.bad();
}

}  // namespace lb::Assets
