#pragma once
// Opening web links (store pages). Only http and https links are opened, with xdg-open as a separate program
// (the link is one argument; no shell is involved). Unless ServiceSettings says a player is at the screen
// (`interactive`), links are only recorded: headless runs and tests never start a browser.

#include "platform/core/world.hpp"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace lb {

class UrlOpener : public WorldService {
 public:
  explicit UrlOpener(World& world);
  ~UrlOpener() override;

  /// Opens (or records) an http or https link. Anything else — other schemes, spaces or control characters,
  /// an empty link — is refused with a warning and false.
  bool Open(std::string_view url);
  /// Every link accepted so far, opened or only recorded.
  const std::vector<std::string>& opened() const { return _opened; }
  /// Whether links start the browser.
  bool interactive() const { return _interactive; }
  void setInteractive(bool interactive) { _interactive = interactive; }

  /// Whether `url` is a link we would open.
  static bool IsWebLink(std::string_view url);

  void endFrame() override;

 private:
  void reap(bool wait);

  bool _interactive = false;
  std::vector<std::string> _opened;
  std::vector<pid_t> _children;  ///< xdg-open processes not yet reaped
};

}  // namespace lb
