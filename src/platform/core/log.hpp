#pragma once
// The engine log: info, warning and error lines to stderr, or to a sink that tests install to read or silence them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(LogLevel level, std::string_view message);
/// Replaces where log lines go; an empty function restores stderr. Returns the previous sink.
using Sink = std::function<void(LogLevel, std::string_view)>;
Sink SetSink(Sink sink);
}  // namespace Log

/// Collects log lines while alive (tests use it to silence and inspect expected errors).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  struct Line {
    LogLevel level;
    std::string text;
  };
  const std::vector<Line>& lines() const { return _lines; }
  /// Whether some line contains `fragment`.
  bool contains(std::string_view fragment) const;
  int errorCount() const;

 private:
  std::vector<Line> _lines;
  Log::Sink _previous;
};

}  // namespace lb
