// Scene and prefab files through the checker's path: describe, validate every value and every prefab, template
// and asset they name (against the shipped assets), build nothing.
#include "platform/scene/scene_loader.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The first byte picks scene or prefab, so both entry points are reached.
  bool prefab = size > 0 && (data[0] & 1);
  lb::CheckSceneText(text, "fuzz.json", prefab);
  return 0;
}
