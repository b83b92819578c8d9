/*
 * Appends game events to a text file, one JSON object per line. The public event methods each
 * build their own member as JSON text and pass it to write, which opens the file on first use and
 * adds the frame, the times and the closing brace.
 */
#include "platform/services/analytics.hpp"

#include "platform/core/log.hpp"
#include "platform/services/service_settings.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace lb {
namespace {

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  // The formatted time takes 20 characters plus the terminator.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

}  // namespace

Analytics::Analytics(World& world) : Analytics(world, world.service<ServiceSettings>().dataDir / "analytics.jsonl") {}

Analytics::Analytics(World& world, std::filesystem::path file) : _world(world), _file(std::move(file)) {}

Analytics::~Analytics() {
  // Still null if no event was written or the file could not be opened.
  if (_out) std::fclose(_out);
}

void Analytics::CustomEvent(std::string_view name) {
  // dump adds the quotes and escapes quotes and line breaks inside the name, which would otherwise
  // break the one-object-per-line format.
  write("custom", "\"name\": " + nlohmann::json(std::string(name)).dump());
}

void Analytics::LevelStart(int level) { write("levelStart", "\"level\": " + std::to_string(level)); }

void Analytics::LevelComplete(int level) { write("levelComplete", "\"level\": " + std::to_string(level)); }

void Analytics::write(std::string_view event, const std::string& members) {
  if (_failed) return;
  if (!_out) {
    std::error_code ec;
    // The error is ignored on purpose: without the directory fopen fails too, and that is reported
    // below.
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), ec);
    _out = std::fopen(_file.c_str(), "a");
    if (!_out) {
      _failed = true;
      Log::Warning("analytics: cannot open " + _file.string() + " (" + std::strerror(errno) +
                   "); events of this run are not recorded");
      return;
    }
  }
  const Time& t = _world.time();
  const std::string line = "{\"event\": " + nlohmann::json(std::string(event)).dump() + ", " + members +
                           ", \"frame\": " + std::to_string(t.frameCount) +
                           ", \"realtime\": " + nlohmann::json(t.realTime).dump() + ", \"utc\": \"" + utcNow() +
                           "\"}\n";
  std::fputs(line.c_str(), _out);
  // Flushed per event, so lines already written are not lost from the buffer if the process
  // crashes.
  std::fflush(_out);
  ++_written;
}

}  // namespace lb
