#pragma once
// A level of the main menu's level select: "LEVEL N" and its record while unlocked (up to the highest level
// reached), "LOCKED" and not pressable beyond it. Choosing it plays that level (see MainMenuScript::PlayLevel).

#include "platform/core/component.hpp"
#include "platform/ui/text.hpp"

namespace lb {

class MainMenuScript;

class LevelSelectButton : public Component {
  LB_COMPONENT(LevelSelectButton)
 public:
  int Level = 0;               ///< level index, 0..10
  Ref<MainMenuScript> Menu;
  Ref<Text> Title;             ///< "LEVEL N"
  Ref<Text> Record;            ///< best time and coins, "NOT FINISHED YET" or "LOCKED"

  /// Plays the level when it is unlocked.
  void Choose();

 protected:
  /// Reads the records whenever the level select is shown.
  void OnEnable() override;

 private:
  bool unlocked() const;
};

}  // namespace lb
