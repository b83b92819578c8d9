#include "platform/services/data_directory.hpp"

#include <cstdlib>

namespace lb {

std::filesystem::path DefaultDataDirectory() {
  auto env = [](const char* name) -> std::filesystem::path {
    const char* v = std::getenv(name);
    return v && *v ? std::filesystem::path(v) : std::filesystem::path();
  };
  if (auto dir = env("LEDGEBLADE_DATA_DIR"); !dir.empty()) return dir;
  // The base directory spec says relative values are to be ignored.
  if (auto xdg = env("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "ledgeblade";
  if (auto home = env("HOME"); !home.empty()) return home / ".local" / "share" / "ledgeblade";
  return "ledgeblade-data";
}

}  // namespace lb
