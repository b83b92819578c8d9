// Animation clip and controller documents. The controller's clips come from the shipped assets, so its state
// machines are checked against real clips.
#include "platform/animation/animation_assets.hpp"
#include "platform/animation/clip.hpp"
#include "platform/animation/controller.hpp"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  lb::Clip::FromText(text, "fuzz_clip.json", error);
  lb::ControllerAsset::FromText(
      text, "fuzz_controller.json",
      [](const std::string& path, std::string& e) { return lb::AnimationAssets::LoadClip(path, e); }, error);
  return 0;
}
