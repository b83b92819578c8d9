/*
 * Checks links, records the accepted ones and, in interactive mode, hands them to the browser. On
 * the desktop each launch leaves a child process whose id is kept until endFrame or the destructor
 * collects its exit status.
 */
#include "platform/services/url_opener.hpp"

#include "platform/core/log.hpp"
#include "platform/services/service_settings.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program; it passes our environment to the child.
extern char** environ;

namespace lb {
namespace {

// Only `s` is lowered, so `prefix` must already be lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

UrlOpener::UrlOpener(World& world) : _interactive(world.service<ServiceSettings>().interactive) {}

UrlOpener::~UrlOpener() { reap(false); }

bool UrlOpener::IsWebLink(std::string_view url) {
  std::string_view rest;
  if (startsWithNoCase(url, "https://")) rest = url.substr(8);
  else if (startsWithNoCase(url, "http://")) rest = url.substr(7);
  else return false;
  if (rest.empty() || rest.front() == '/') return false;  // no host
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

bool UrlOpener::Open(std::string_view url) {
  if (!IsWebLink(url)) {
    Log::Warning("url: refused to open \"" + std::string(url) + "\": only http and https links are opened");
    return false;
  }
  // Recorded before any launch, so a link stays listed, and counts as accepted, even if xdg-open
  // fails to start.
  _opened.emplace_back(url);
  if (!_interactive) {
    Log::Info("url: would open " + _opened.back());
    return true;
  }
  std::string link(url);
#ifdef __EMSCRIPTEN__
  // A new tab; the link is already a checked web link and reaches the page as a string, never as code.
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, link.c_str());
  return true;
#else
  char program[] = "xdg-open";
  char* argv[] = {program, link.data(), nullptr};
  pid_t pid = 0;
  if (const int err = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ); err != 0) {
    Log::Warning("url: cannot open " + link + ": xdg-open could not be started (" + std::strerror(err) + ")");
    return true;
  }
  _children.push_back(pid);
  return true;
#endif
}

// Without `wait`, waitpid returns 0 for a child still running, which stays listed. ECHILD means
// there is no such child left to collect, so its id is dropped too.
void UrlOpener::reap(bool wait) {
  std::erase_if(_children, [wait](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, wait ? 0 : WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

void UrlOpener::endFrame() {
  if (!_children.empty()) reap(false);
}

}  // namespace lb
