#pragma once
// The analytics log: named events as JSON lines appended to <data dir>/analytics.jsonl. Nothing leaves the
// machine. Each line: {"event": ..., "frame": N, "realtime": SECONDS, "utc": "YYYY-MM-DDTHH:MM:SSZ", ...}.

#include "platform/core/world.hpp"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace lb {

class Analytics : public WorldService {
 public:
  /// The log in ServiceSettings' data directory.
  explicit Analytics(World& world);
  Analytics(World& world, std::filesystem::path file);
  ~Analytics() override;

  /// {"event": "custom", "name": NAME}
  void CustomEvent(std::string_view name);
  /// {"event": "levelStart", "level": N}; N is the level number shown to the player (1..).
  void LevelStart(int level);
  /// {"event": "levelComplete", "level": N}
  void LevelComplete(int level);

  const std::filesystem::path& file() const { return _file; }
  /// Events written so far by this service.
  int written() const { return _written; }

 private:
  /// `members`: the event's own JSON members, without braces (`"level": 3`).
  void write(std::string_view event, const std::string& members);

  World& _world;
  std::filesystem::path _file;
  std::FILE* _out = nullptr;
  bool _failed = false;  ///< could not open: reported once, then events are dropped
  int _written = 0;
};

}  // namespace lb
