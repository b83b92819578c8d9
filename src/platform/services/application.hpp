#pragma once
// What the game asks about the program itself: its version and platform, the screen-sleep setting and the
// request to end the process.

#include "platform/core/world.hpp"

#include <string_view>

namespace lb {

enum class RuntimePlatform { Linux, Android, Windows, MacOS };

class Application : public WorldService {
 public:
  explicit Application(World& world) : _world(world) {}

  /// The build's version ("0.1.0").
  static std::string_view version();
  static RuntimePlatform platform();
  /// "Linux", "Android"...
  static std::string_view platformName();
  static bool isMobile() { return platform() == RuntimePlatform::Android; }

  /// Keeps the screen from dimming while the game runs; the desktop leaves that to the desktop (recorded only).
  void setScreenNeverSleeps(bool never) { _neverSleeps = never; }
  bool screenNeverSleeps() const { return _neverSleeps; }

  /// Ends the program after the current frame with `status` (World::requestQuit).
  void Quit(int status = 0);
  int exitStatus() const { return _exitStatus; }

 private:
  World& _world;
  bool _neverSleeps = false;
  int _exitStatus = 0;
};

}  // namespace lb
