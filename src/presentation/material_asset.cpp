/*
 * Loads materials from data files on first request and answers later requests from a cache that
 * lasts for the process.
 */
#include "presentation/material_asset.hpp"

#include "platform/core/log.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/value_io.hpp"

#include <map>
#include <optional>
#include <string>

namespace lb {

namespace {
std::optional<Material> load(const std::string& path) {
  std::vector<DataError> errors;
  DataFile file;
  file.name = path;
  if (!Assets::readFile(Assets::resolve(path), file.text)) {
    errors.push_back({path, "", 0, "cannot read the material file"});
  } else if (ParseDataFile(file, errors)) {
    Material material;
    ValueReader reader(errors);
    // Any failure, whether in reading, parsing or filling the fields, falls through to the log
    // below and yields no material.
    if (reader.read(file, file.json, typeOf<Material>(), &material, "")) return material;
  }
  for (const DataError& e : errors) Log::Error(e.text());
  return std::nullopt;
}
}  // namespace

const Material* MaterialAssets::Find(const AssetPath& path) {
  if (path.empty()) return nullptr;
  static std::map<std::string, std::optional<Material>, std::less<>> cache;
  auto it = cache.find(path.path);
  // A failed load is cached as an empty optional, so a bad file is neither read nor logged again.
  if (it == cache.end()) it = cache.emplace(path.path, load(path.path)).first;
  return it->second ? &*it->second : nullptr;
}

}  // namespace lb
