#pragma once
// Loading controllers and clips from files under the assets root (`Assets::root()`, set by `--assets`), each
// file once: animators naming the same controller share one immutable asset. Failures are cached too (one
// message per broken file), until `Clear`.

#include "platform/animation/clip.hpp"
#include "platform/animation/controller.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lb::AnimationAssets {

/// A controller by asset path ("animation/hero.json", relative to the assets root; absolute paths are used as
/// given), with every clip it names. On failure: nullptr and `error` names the file, the JSON path and the fault.
std::shared_ptr<const ControllerAsset> LoadController(std::string_view path, std::string& error);
/// A clip by asset path, as above.
std::shared_ptr<const Clip> LoadClip(std::string_view path, std::string& error);

/// For the data checker: loads every .json file below `folder` (an asset path, "animation" by default) as a
/// controller (a file with "layers") or a clip (any other), in name order. One line per broken file:
/// "FILE: JSON-PATH: what is wrong"; empty when all load. `filesChecked` is increased by the files read.
std::vector<std::string> CheckFolder(std::string_view folder = "animation", size_t* filesChecked = nullptr);

/// Forgets every loaded or failed file (tests, reloading edited data). Animators keep what they hold.
void Clear();

}  // namespace lb::AnimationAssets
