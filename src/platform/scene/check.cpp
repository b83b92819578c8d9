#include "platform/scene/check.hpp"

#include "platform/core/json_depth.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/scene_session.hpp"

#include <algorithm>

namespace lb {

namespace fs = std::filesystem;

namespace {
// A file or folder with links and `..` resolved (empty when that fails), worked out once per path: resolving reads
// a link per component of it.
fs::path resolved(const fs::path& path) {
  std::error_code ec;
  fs::path r = fs::weakly_canonical(path, ec);
  return ec ? fs::path() : r;
}

bool isUnder(const fs::path& resolvedFile, const fs::path& resolvedFolder) {
  if (resolvedFile.empty() || resolvedFolder.empty()) return false;
  fs::path rel = resolvedFile.lexically_relative(resolvedFolder);
  return !rel.empty() && *rel.begin() != "..";
}

void jsonFilesIn(const fs::path& folder, std::vector<fs::path>& out) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") out.push_back(it->path());
}

// Files elsewhere under the root belong to other formats (animation, sounds, UI) unless they hold objects.
bool looksLikeScene(const fs::path& file) {
  std::string text;
  if (!Assets::readFile(file, text) || FindJsonTooDeep(text) != std::string::npos) return false;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  return j.is_object() && j.contains("objects");
}

std::vector<fs::path> defaultFiles() {
  const fs::path& root = Assets::root();
  std::vector<fs::path> all;
  jsonFilesIn(root, all);
  const fs::path folders[] = {resolved(root / "scenes"), resolved(root / "prefabs"), resolved(root / "levels")};
  std::vector<fs::path> files;
  for (const fs::path& f : all) {
    const fs::path file = resolved(f);
    if (std::any_of(std::begin(folders), std::end(folders), [&](const fs::path& d) { return isUnder(file, d); }) ||
        looksLikeScene(f))
      files.push_back(f);
  }
  return files;
}
}  // namespace

std::vector<DataError> CheckAssetErrors(const std::vector<std::string>& paths, size_t* filesChecked) {
  std::vector<DataError> errors;
  std::vector<fs::path> done;
  const fs::path prefabs = resolved(Assets::root() / "prefabs");
  scene_detail::FileCache read;  // every level names the same prefabs: each is read and parsed once
  auto checkFiles = [&](std::vector<fs::path> files) {
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      if (std::find(done.begin(), done.end(), f) != done.end()) continue;
      done.push_back(f);
      // A prefab named by several files reports its errors once.
      for (DataError& e : CheckSceneFile(f, isUnder(resolved(f), prefabs), CheckDepth::References, read))
        if (std::find(errors.begin(), errors.end(), e) == errors.end()) errors.push_back(std::move(e));
    }
  };
  if (paths.empty()) checkFiles(defaultFiles());
  for (const std::string& p : paths) {
    std::error_code ec;
    std::vector<fs::path> files;
    if (fs::is_directory(p, ec)) jsonFilesIn(p, files);
    else if (fs::is_regular_file(p, ec)) files.emplace_back(p);
    else errors.push_back({p, "", 0, "no such file or folder"});
    checkFiles(std::move(files));
  }
  if (filesChecked) *filesChecked = done.size();
  return errors;
}

std::vector<std::string> CheckAssets(const std::vector<std::string>& paths) {
  std::vector<std::string> lines;
  for (const DataError& e : CheckAssetErrors(paths)) lines.push_back(e.text());
  return lines;
}

}  // namespace lb
