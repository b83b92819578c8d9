#pragma once
// Sharing a text with a subject. Phones open their share sheet; the desktop has none, so the text goes to the
// log (one info line) and is kept for whoever asks.

#include "platform/core/world.hpp"

#include <string>
#include <string_view>

namespace lb {

class ShareService : public WorldService {
 public:
  explicit ShareService(World&) {}

  /// Shares `text` under `subject`.
  void ShareText(std::string_view subject, std::string_view text);
  /// What was shared last (empty before the first share).
  const std::string& lastSubject() const { return _subject; }
  const std::string& lastText() const { return _text; }
  /// Shares so far.
  int shareCount() const { return _count; }

 private:
  std::string _subject, _text;
  int _count = 0;
};

}  // namespace lb
