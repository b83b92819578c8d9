/*
 * Loads clips and controllers through one cached routine, `load`, with a separate map for each
 * kind. Loading a controller calls back into `LoadClip` for the clips it names, so controllers
 * share clips as well. `CheckFolder` and the registered "controller" check go through the same
 * loaders, and so meet the same errors and fill the same caches.
 */
#include "platform/animation/animation_assets.hpp"

#include "platform/core/asset_kinds.hpp"
#include "platform/scene/assets.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_map>

namespace lb::AnimationAssets {

namespace {

template <class T>
struct Entry {
  // Null after a failure, in which case `error` holds the message; the entry is cached either way.
  std::shared_ptr<const T> asset;
  std::string error;
};

// Keyed by the resolved file, so changing the assets root never serves a file from the old one.
std::unordered_map<std::string, Entry<ControllerAsset>>& controllers() {
  // Built on the first call, so it is ready even for code that runs during static initialization.
  static std::unordered_map<std::string, Entry<ControllerAsset>> map;
  return map;
}
std::unordered_map<std::string, Entry<Clip>>& clips() {
  static std::unordered_map<std::string, Entry<Clip>> map;
  return map;
}

template <class T, class Parse>
std::shared_ptr<const T> load(std::unordered_map<std::string, Entry<T>>& map, std::string_view path,
                              std::string& error, Parse&& parse) {
  // Normalized so that spellings such as "a/../b.json" and "b.json" share one entry.
  std::filesystem::path file = Assets::resolve(path).lexically_normal();
  auto found = map.find(file.string());
  if (found == map.end()) {
    Entry<T> e;
    std::string text;
    if (Assets::readFile(file, text)) e.asset = parse(text, std::string(path), e.error);
    else e.error = std::string(path) + ": cannot open " + file.string() + " (missing or unreadable)";
    found = map.emplace(file.string(), std::move(e)).first;
  }
  // `error` is written only on failure, and a cached failure repeats the message of the first
  // attempt.
  if (!found->second.asset) error = found->second.error;
  return found->second.asset;
}

}  // namespace

std::shared_ptr<const Clip> LoadClip(std::string_view path, std::string& error) {
  return load(clips(), path, error, [](std::string_view text, const std::string& source, std::string& err) {
    return Clip::FromText(text, source, err);
  });
}

std::shared_ptr<const ControllerAsset> LoadController(std::string_view path, std::string& error) {
  return load(controllers(), path, error, [](std::string_view text, const std::string& source, std::string& err) {
    return ControllerAsset::FromText(
        text, source, [](const std::string& clip, std::string& e) { return LoadClip(clip, e); }, err);
  });
}

std::vector<std::string> CheckFolder(std::string_view folder, size_t* filesChecked) {
  namespace fs = std::filesystem;
  std::vector<std::string> errors;
  fs::path base = Assets::resolve(folder);
  std::error_code ec;
  if (!fs::is_directory(base, ec)) return errors;
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  // Directory iteration has no defined order; sorting keeps the reports the same from run to run.
  std::sort(files.begin(), files.end());
  if (filesChecked) *filesChecked += files.size();
  for (const fs::path& file : files) {
    std::string text, error;
    Assets::readFile(file, text);
    // Parsing here throws nothing and accepts comments. Broken text yields a discarded value
    // without "layers", so it goes to `LoadClip`, which reports the fault.
    bool controller = nlohmann::json::parse(text, nullptr, false, true).contains("layers");
    std::string name = Assets::displayName(file);
    bool ok = controller ? LoadController(name, error) != nullptr : LoadClip(name, error) != nullptr;
    if (!ok) errors.push_back(error);
  }
  return errors;
}

void Clear() {
  controllers().clear();
  clips().clear();
}

namespace {
// Data checks read every controller a field names, and the clips it names, as the animators will.
const bool kControllerKind = (AssetKinds::Register("controller", [](const std::filesystem::path&, std::string_view name) {
  // An empty result means the controller loaded; otherwise the load's message is the finding.
  std::string error;
  return LoadController(name, error) ? std::string() : error;
}), true);
}  // namespace

}  // namespace lb::AnimationAssets
