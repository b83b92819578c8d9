/*
 * Sends each log line to one process-wide sink, or to stderr while none is set. A LogCapture puts
 * its own sink in and restores the previous one when destroyed, so nested captures must end in
 * reverse order.
 */
#include "platform/core/log.hpp"

#include <cstdio>

namespace lb {
namespace {
// Built on first use, so code running in static constructors can log too.
Log::Sink& sink() {
  static Log::Sink s;
  return s;
}
const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  if (sink()) {
    sink()(level, message);
    return;
  }
  // A string_view need not end in a null character, so the precision bounds the read.
  std::fprintf(stderr, "%s: %.*s\n", prefix(level), static_cast<int>(message.size()), message.data());
}
void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

Log::Sink Log::SetSink(Sink s) {
  Sink previous = std::move(sink());
  sink() = std::move(s);
  return previous;
}

LogCapture::LogCapture() {
  // The sink keeps `this`, so the capture must stay at its address until the destructor removes
  // it.
  _previous = Log::SetSink([this](LogLevel level, std::string_view text) { _lines.push_back({level, std::string(text)}); });
}
LogCapture::~LogCapture() { Log::SetSink(std::move(_previous)); }

bool LogCapture::contains(std::string_view fragment) const {
  for (const Line& l : _lines)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}
int LogCapture::errorCount() const {
  int n = 0;
  for (const Line& l : _lines) n += l.level == LogLevel::Error;
  return n;
}

}  // namespace lb
