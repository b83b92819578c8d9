#pragma once
// The main menu: on the first launch the name screen (`FirstPanel`) until its confirm button (`SetName`), then
// the main panel with Play (a loading panel, then the level scene after 4 s), the sound switch, the store links
// and an exit panel. The player's name is kept under "PLAYERNAME" ("KING" when none was typed). Beside them: the
// level select (unlocked levels and their records), and once after the last level's Next a greeting with the
// totals of the records ("greeting" = 1 asks for it; it is removed once shown).

#include "platform/core/component.hpp"
#include "platform/ui/text.hpp"

namespace lb {

class Routine;

class MainMenuScript : public Component {
  LB_COMPONENT(MainMenuScript)
 public:
  /// Music and sound on (1) or off (0) for the whole run, across scenes; every launch starts with 1.
  static int Sound;

  Ref<GameObject> MusicOnImage;   ///< the switch that turns sound on (shown while it is off)
  Ref<GameObject> MusicOffImage;  ///< the switch that turns sound off (shown while it is on)
  Ref<GameObject> LoadingPanel;
  Ref<GameObject> ExitPanel;
  Ref<GameObject> MainMenuPanel;
  Ref<GameObject> FirstPanel;     ///< the first-run name screen
  Ref<Text> playerNameLabel;
  Ref<Text> UserNameText;         ///< the text of the name field
  Ref<GameObject> LevelsPanel;    ///< the level select
  Ref<GameObject> GreetingPanel;  ///< shown once after the last level's Next, with the totals
  Ref<Text> GreetingText;

  /// Preference asking the next main menu to greet the player with the totals.
  static constexpr const char* kGreetingKey = "greeting";
  /// Seconds the loading panel shows before the level scene loads.
  static constexpr float kLoadingSeconds = 4;

  /// Shows the stored name, storing the typed one first when none is stored yet.
  void StartShow();
  /// The name screen's confirm button.
  void SetName();
  /// Hides the small banner, shows an interstitial and the loading panel; the level scene follows after 4 s.
  void Play();
  /// Opens the game's store page / a promoted game's page.
  void RateUs();
  void Ad();
  /// Sound off (0) / on (1) for the rest of the run.
  void MusicOff();
  void MusicOn();
  /// The exit panel with the large banner; NoExit goes back; YesExit ends the program after this frame.
  void Exit();
  void NoExit();
  void YesExit();
  /// The level select from the main panel, and back.
  void Levels();
  void LevelsBack();
  /// Plays a level index as Play does, storing it as "level" first.
  void PlayLevel(int level);
  /// Leaves the greeting for the main panel.
  void CloseGreeting();

 protected:
  void Awake() override;
  void Start() override;

 private:
  Routine loadLevel();
  void greet();

  int getLevel = 0;
};

}  // namespace lb
