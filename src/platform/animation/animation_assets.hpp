#pragma once
// Loading controllers and clips from files under the assets root, each file once: animators naming the same
// controller share one immutable asset. Failures are cached too (one message per broken file), until `clear`.

#include "platform/animation/clip.hpp"
#include "platform/animation/controller.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace lb {

namespace AnimationAssets {
/// Sets the folder relative asset paths are read from (the scene layer passes the game's assets root; `--assets`).
/// Until then it is the `assets/` folder of the source tree. Clears the cache.
void SetRoot(std::filesystem::path root);
const std::filesystem::path& Root();

/// A controller by asset path ("animation/hero.json", relative to the root; absolute paths are used as given),
/// with every clip it names. On failure: nullptr and `error` names the file, the JSON path and the fault.
std::shared_ptr<const ControllerAsset> LoadController(std::string_view path, std::string& error);
/// A clip by asset path, as above.
std::shared_ptr<const Clip> LoadClip(std::string_view path, std::string& error);

/// Forgets every loaded or failed file (tests, reloading edited data).
void Clear();
}  // namespace AnimationAssets

/// Shorthand for AnimationAssets::SetRoot, for the scene layer.
inline void setAnimationAssetRoot(std::filesystem::path root) { AnimationAssets::SetRoot(std::move(root)); }

}  // namespace lb
