#pragma once
// The splash screen: shows the version, logs the start and moves on to the main menu after 4 seconds.

#include "platform/core/component.hpp"
#include "platform/ui/text.hpp"

namespace lb {

class Routine;

class LoadScript : public Component {
  LB_COMPONENT(LoadScript)
 public:
  Ref<Text> Version;  ///< "Version. " and the build's version

  /// Seconds of game time the splash stays.
  static constexpr float kSplashSeconds = 4;

 protected:
  void Awake() override;
  void Start() override;

 private:
  Routine showMenu();
};

}  // namespace lb
