/*
 * Reads pairs of layers from a JSON settings file and switches off collisions between them.
 * Problems are gathered while the whole list is read, and the pairs reach `layers` only when there
 * were none, so a file is applied in full or not at all.
 */
#include "app/project_settings.hpp"

#include "platform/core/layers.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/data_file.hpp"

namespace lb {

std::vector<std::string> ApplyLayerSettings(const std::filesystem::path& file, LayerMatrix& layers) {
  std::vector<std::string> problems;
  if (!std::filesystem::exists(file)) return problems;
  DataFile data;
  data.name = Assets::displayName(file);
  std::vector<DataError> errors;
  if (!Assets::readFile(file, data.text)) {
    problems.push_back(data.name + ": /: cannot read the file");
    return problems;
  }
  if (ParseDataFile(data, errors)) {
    const nlohmann::json& root = data.json;
    std::vector<std::pair<int, int>> pairs;
    // The order matters: the key may be looked up in the const object only once it is known to
    // exist.
    if (!root.is_object() || !root.contains("ignoreCollisions") || !root["ignoreCollisions"].is_array()) {
      AddError(errors, data, "", "expected { \"ignoreCollisions\": [ [layer, layer], ... ] }");
    } else {
      const nlohmann::json& list = root["ignoreCollisions"];
      for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& pair = list[i];
        bool ok = pair.is_array() && pair.size() == 2;
        // `ok` in the loop condition keeps a value that is not a two-element array from being
        // indexed.
        for (size_t k = 0; ok && k < 2; ++k)
          ok = pair[k].is_number_integer() && pair[k].get<int>() >= 0 && pair[k].get<int>() <= 31;
        if (ok) pairs.emplace_back(pair[0].get<int>(), pair[1].get<int>());
        else AddError(errors, data, PointerTo("/ignoreCollisions", i), "expected a pair of layers, each 0..31");
      }
    }
    // With [[9, 8], [9, 40]] the second pair is an error, so the valid first one is not applied
    // either.
    if (errors.empty())
      for (auto [a, b] : pairs) layers.IgnoreLayerCollision(a, b);
  }
  for (const DataError& e : errors) problems.push_back(e.text());
  return problems;
}

}  // namespace lb
