// The preferences file as the game finds it at start: read, kept or set aside, then written back.
#include "platform/core/log.hpp"
#include "platform/services/preferences.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
const std::filesystem::path& folder() {
  static const std::filesystem::path path = [] {
    // In memory where there is such a folder: every save flushes to disk.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "lb-fuzz-prefs-XXXXXX").string();
    return std::filesystem::path(mkdtemp(pattern.data()));
  }();
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lb::LogCapture quiet;  // the set-aside messages would flood the output (one capture an input: it keeps them)
  std::error_code ec;
  std::filesystem::remove_all(folder(), ec);
  std::filesystem::create_directories(folder(), ec);
  const std::filesystem::path file = folder() / "preferences.json";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  lb::Preferences prefs(file);
  prefs.GetInt("level");
  prefs.GetString("PLAYERNAME");
  prefs.SetInt("level", 2);
  prefs.Save();
  return 0;
}
