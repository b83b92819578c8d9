#include "platform/animation/animation_assets.hpp"

#include <fstream>
#include <sstream>
#include <unordered_map>

namespace lb::AnimationAssets {

namespace {

template <class T>
struct Entry {
  std::shared_ptr<const T> asset;
  std::string error;
};

struct Cache {
  std::filesystem::path root = LB_DEFAULT_ASSETS_DIR;
  std::unordered_map<std::string, Entry<ControllerAsset>> controllers;
  std::unordered_map<std::string, Entry<Clip>> clips;
};

Cache& cache() {
  static Cache c;
  return c;
}

std::string resolve(std::string_view path) {
  std::filesystem::path p(path);
  if (p.is_relative()) p = cache().root / p;
  return p.lexically_normal().string();
}

bool readFile(const std::string& file, std::string_view name, std::string& text, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = std::string(name) + ": cannot open " + file + " (missing or unreadable)";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

template <class T, class Parse>
std::shared_ptr<const T> load(std::unordered_map<std::string, Entry<T>>& map, std::string_view path,
                              std::string& error, Parse&& parse) {
  std::string file = resolve(path);
  auto found = map.find(file);
  if (found == map.end()) {
    Entry<T> e;
    std::string text;
    if (readFile(file, path, text, e.error)) e.asset = parse(text, std::string(path), e.error);
    found = map.emplace(file, std::move(e)).first;
  }
  if (!found->second.asset) error = found->second.error;
  return found->second.asset;
}

}  // namespace

void SetRoot(std::filesystem::path root) {
  cache().root = std::move(root);
  Clear();
}

const std::filesystem::path& Root() { return cache().root; }

std::shared_ptr<const Clip> LoadClip(std::string_view path, std::string& error) {
  return load(cache().clips, path, error, [](std::string_view text, const std::string& source, std::string& err) {
    return Clip::FromText(text, source, err);
  });
}

std::shared_ptr<const ControllerAsset> LoadController(std::string_view path, std::string& error) {
  return load(cache().controllers, path, error,
              [](std::string_view text, const std::string& source, std::string& err) {
                return ControllerAsset::FromText(
                    text, source, [](const std::string& clip, std::string& e) { return LoadClip(clip, e); }, err);
              });
}

void Clear() {
  cache().controllers.clear();
  cache().clips.clear();
}

}  // namespace lb::AnimationAssets
