#pragma once
// The level scene's menus and HUD buttons. At creation it activates the one level object of the stored level
// ("level", 0..10) out of `Levels`; it pauses and resumes the play, restarts the level, goes back to the main
// menu, and moves on to the next level (or to the main menu after the last one).

#include "platform/core/component.hpp"
#include "platform/ui/text.hpp"

#include <vector>

namespace lb {

class LevelManager : public Component {
  LB_COMPONENT(LevelManager)
 public:
  Ref<GameObject> MusicOnImage;
  Ref<GameObject> MusicOffImage;
  Ref<GameObject> PausePanel;
  Ref<GameObject> LoadingPanel;
  Ref<GameObject> RatePanel;   ///< shown at the start of the last level
  Ref<GameObject> GamePlayUI;  ///< the controls and counters, hidden while paused
  std::vector<Ref<GameObject>> Levels;  ///< one inactive object per level, index = level index
  Ref<Text> playerNameLabel;
  Ref<Text> LevelNumber;       ///< "LEVEL: " and the level number shown to the player

  /// Index of the last level.
  static constexpr int kLastLevel = 10;

  /// The pause button: full-screen ad, large banner, time scale 0, hero and enemies held, the pause panel.
  void Pause();
  /// Back to play: small banner, time scale 1, hero and enemies released, the controls again.
  void Resume();
  /// Loads the level scene again (the same stored level).
  void Restart();
  /// Loads the main menu.
  void MainMenu();
  /// The complete panel's Next: the level scene again (now at the next level), or the menu after the last.
  void Next();
  /// Opens the game's store page / a promoted game's page.
  void RateUs();
  void Ad();
  /// The sound switch (see MainMenuScript::Sound).
  void MusicOff();
  void MusicOn();

  /// The level index this scene plays.
  int level() const { return getLevel; }
  /// `--check`: one level object for each level, each with a goal tagged "WinTrigger".
  void CheckReferences(DataCheck& check) const;

 protected:
  void Awake() override;
  void Start() override;
  /// The pause binding (Escape, a pad's Start) pauses and resumes, as the pause button does; losing the window's
  /// focus pauses.
  void Update() override;

 private:
  int getLevel = 0;
  int OrgLevel = 1;
};

}  // namespace lb
