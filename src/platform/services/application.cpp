/*
 * Answers version and platform queries from compile-time macros, and passes a quit request with
 * its exit status on to the world.
 */
#include "platform/services/application.hpp"

#ifndef LB_VERSION
#define LB_VERSION "0.0.0"
#endif

namespace lb {

std::string_view Application::version() { return LB_VERSION; }

RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(_WIN32)
  return RuntimePlatform::Windows;
#elif defined(__APPLE__)
  return RuntimePlatform::MacOS;
#else
  // Every target not tested above lands here, so a new platform needs its own branch before this
  // one.
  return RuntimePlatform::Linux;
#endif
}

std::string_view Application::platformName() {
  switch (platform()) {
    case RuntimePlatform::Linux: return "Linux";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::Windows: return "Windows";
    case RuntimePlatform::MacOS: return "MacOS";
  }
  return "Linux";
}

void Application::Quit(int status) {
  // Stored before the request, so the status is already in place when the world learns of it.
  _exitStatus = status;
  _world.requestQuit();
}

}  // namespace lb
