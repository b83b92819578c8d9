/*
 * Plays one level per scene load. Awake takes the index from the "level" preference, falls back to
 * 0 if it cannot be played, and activates that object; Start then sets up the banners, the label
 * and the analytics event from the same index. From there Update and the button methods switch
 * between playing and paused, changing ads, time scale, GameManager and the two panels together.
 * No separate paused flag exists: the active states of GamePlayUI and PausePanel tell which it is.
 * Restart, MainMenu and Next leave by loading a scene, so the level to play next travels through
 * the preferences.
 */
#include "flow/level_manager.hpp"

#include "flow/ads_manager.hpp"
#include "flow/game_manager.hpp"
#include "flow/main_menu_script.hpp"
#include "flow/menu_common.hpp"
#include "flow/settings_applier.hpp"
#include "platform/core/data_check.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/preferences.hpp"

#include <string>

namespace lb {

LB_REGISTER_COMPONENT(LevelManager) {
  type.field("MusicOnImage", &LevelManager::MusicOnImage);
  type.field("MusicOffImage", &LevelManager::MusicOffImage);
  type.field("PausePanel", &LevelManager::PausePanel);
  type.field("LoadingPanel", &LevelManager::LoadingPanel);
  type.field("RatePanel", &LevelManager::RatePanel);
  type.field("GamePlayUI", &LevelManager::GamePlayUI);
  type.field("Levels", &LevelManager::Levels);
  type.field("playerNameLabel", &LevelManager::playerNameLabel);
  type.field("LevelNumber", &LevelManager::LevelNumber);
  type.state("getLevel", &LevelManager::getLevel);
  type.state("OrgLevel", &LevelManager::OrgLevel);
  type.method<&LevelManager::Pause>("Pause");
  type.method<&LevelManager::Resume>("Resume");
  type.method<&LevelManager::Restart>("Restart");
  type.method<&LevelManager::MainMenu>("MainMenu");
  type.method<&LevelManager::Next>("Next");
  type.method<&LevelManager::RateUs>("RateUs");
  type.method<&LevelManager::Ad>("Ad");
  type.method<&LevelManager::MusicOff>("MusicOff");
  type.method<&LevelManager::MusicOn>("MusicOn");
  type.check<&LevelManager::CheckReferences>();
}

void LevelManager::CheckReferences(DataCheck& check) const {
  // kLastLevel is an index, not a count: 10 means that 11 objects are expected.
  if (Levels.size() != size_t(kLastLevel) + 1)
    check.error("Levels", "holds " + std::to_string(Levels.size()) + " level objects; the game has " +
                              std::to_string(kLastLevel + 1));
  for (size_t i = 0; i < Levels.size(); ++i) {
    const std::string path = "Levels/" + std::to_string(i);
    const GameObject* level = Levels[i].get();
    if (!level) {
      check.error(path, "names no object: level " + std::to_string(i + 1) + " cannot be played");
      // The goal search below dereferences the level, so an empty entry has to stop here.
      continue;
    }
    const Transform& root = level->transform();
    bool goal = false;
    // A tagged goal counts only when it lies under this level's root, so a goal in one level does
    // not hide its absence from another.
    for (const GameObject* o : check.sceneObjects())
      goal = goal || (o->CompareTag(GameManager::kGoalTag) && o->transform().IsChildOf(root));
    if (!goal)
      check.error(path, "'" + level->name() + "' has no object tagged \"" + GameManager::kGoalTag +
                            "\": it cannot be won");
  }
}

void LevelManager::Awake() {
  Preferences& prefs = world().service<Preferences>();
  SetLabel(playerNameLabel, prefs.GetString("PLAYERNAME"));
  getLevel = prefs.GetInt("level");
  // The range tests must stand before the lookup, as they keep a bad index from reaching Levels.
  // With 11 entries, 10 passes, while 11 and -1 fall back to level index 0.
  if (getLevel < 0 || getLevel >= static_cast<int>(Levels.size()) || !Levels[getLevel]) {
    // A hand-edited or stale preferences file must not leave the player in an empty scene.
    Log::Error("LevelManager on \"" + gameObject().name() + "\": the stored level " + std::to_string(getLevel) +
               " has no level object (Levels holds " + std::to_string(Levels.size()) + "); playing level 1");
    getLevel = 0;
  }
  // Index 0 does not exist in an empty list; the none reference passed instead makes SetShown do
  // nothing.
  SetShown(Levels.empty() ? Ref<GameObject>() : Levels[getLevel], true);
  ApplySoundState(world(), MusicOnImage, MusicOffImage);
  // The result is dropped: the call is there for the service itself, whose constructor loads the
  // bindings and applies the player's settings.
  world().service<SettingsApplier>();
  // The number shown to the player is one above the index: index 3 is "LEVEL: 4".
  OrgLevel = getLevel + 1;
}

void LevelManager::Start() {
  if (Ads_Manager* ads = Ads_Manager::Instance) {
    ads->ShowSmallBanner();
    ads->HideLargeBanner();
  }
  if (getLevel == kLastLevel) SetShown(RatePanel, true);
  SetLabel(LevelNumber, "LEVEL: " + std::to_string(OrgLevel));
  world().service<Analytics>().LevelStart(getLevel + 1);
}

// Desktop additions: the pause key (or pad button) does what the pause button and the panel's resume button do, and
// only while one of them is on screen (not over the complete panel); losing the window's focus pauses a level
// being played, and getting it back leaves the pause to the player.
void LevelManager::Update() {
  Input& input = world().service<Input>();
  bool playing = GamePlayUI && GamePlayUI->activeSelf();
  // The return matters: Pause has just shown PausePanel, so a pause press in the same frame would
  // otherwise find it active and resume at once.
  if (input.focusLost() && playing) {
    Pause();
    return;
  }
  if (!input.GetActionDown(InputAction::Pause)) return;
  // With neither panel active, as when another panel has replaced the controls, the press does
  // nothing.
  if (PausePanel && PausePanel->activeSelf()) Resume();
  else if (playing) Pause();
}

void LevelManager::Pause() {
  if (Ads_Manager* ads = Ads_Manager::Instance) {
    ads->ShowVideoOrInterstitial();
    ads->HideSmallBanner();
    ads->ShowLargeBanner();
  }
  // Resume, Restart and MainMenu each set this back to 1; a new way out of the pause has to do so
  // too, or game time stays stopped.
  world().setTimeScale(0);
  if (GameManager* game = GameManager::Instance) game->PauseAction();
  SetShown(GamePlayUI, false);
  SetShown(PausePanel, true);
}

void LevelManager::Resume() {
  if (Ads_Manager* ads = Ads_Manager::Instance) {
    ads->HideLargeBanner();
    ads->ShowSmallBanner();
  }
  world().setTimeScale(1);
  if (GameManager* game = GameManager::Instance) game->ResumeAction();
  SetShown(PausePanel, false);
  SetShown(GamePlayUI, true);
}

void LevelManager::Restart() {
  if (Ads_Manager* ads = Ads_Manager::Instance) ads->HideLargeBanner();
  // Restart can be reached from the pause, and neither Awake nor Start resets the time scale for
  // the reloaded scene.
  world().setTimeScale(1);
  SetShown(LoadingPanel, true);
  world().LoadScene("Scene_1");
}

void LevelManager::MainMenu() {
  if (Ads_Manager* ads = Ads_Manager::Instance) {
    ads->HideLargeBanner();
    ads->ShowSmallBanner();
  }
  world().setTimeScale(1);
  SetShown(LoadingPanel, true);
  world().LoadScene("MainMenu");
}

// getLevel still holds the index read in Awake, so the tests concern the level just played: 9
// reloads Scene_1, 10 goes to the main menu. This method does not advance "level"; the reloaded
// scene plays whatever the preference holds by then.
void LevelManager::Next() {
  if (Ads_Manager* ads = Ads_Manager::Instance) ads->HideLargeBanner();
  // The flag must be stored before the scene change, because MainMenuScript::Awake reads it to
  // decide on the greeting and then removes it.
  if (getLevel > 9) world().service<Preferences>().SetInt(MainMenuScript::kGreetingKey, 1);
  SetShown(LoadingPanel, true);
  world().LoadScene(getLevel > 9 ? "MainMenu" : "Scene_1");
}

void LevelManager::RateUs() { OpenRatePage(world()); }
void LevelManager::Ad() { OpenPromotionPage(world()); }
void LevelManager::MusicOff() { SwitchSound(world(), 0, MusicOnImage, MusicOffImage); }
void LevelManager::MusicOn() { SwitchSound(world(), 1, MusicOnImage, MusicOffImage); }

}  // namespace lb
