#pragma once
// Project-wide settings read at start-up from the assets: which layers never collide.
//
//   assets/settings/layers.json
//   { "ignoreCollisions": [ [9, 8], [9, 9] ] }   // fallen and dead characters pass through characters

#include <filesystem>
#include <string>
#include <vector>

namespace lb {

class LayerMatrix;

/// Applies the layer settings file to `layers`. A missing file changes nothing; a broken one changes nothing and
/// returns one "FILE: JSON-PATH: message" line per problem.
std::vector<std::string> ApplyLayerSettings(const std::filesystem::path& file, LayerMatrix& layers);

}  // namespace lb
