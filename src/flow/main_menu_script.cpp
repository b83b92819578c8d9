/*
 * Drives the main menu by showing one panel and hiding another, with the preferences deciding
 * where it opens. Awake picks the name screen, the main panel or the greeting; Start then reads
 * the level index and fills in the player's name. Both Play and PlayLevel end in the loadLevel
 * coroutine, which opens the level scene after a delay. The chosen level reaches that scene
 * through the "level" preference, not through a call.
 */
#include "flow/main_menu_script.hpp"

#include "flow/ads_manager.hpp"
#include "flow/level_manager.hpp"
#include "flow/level_records.hpp"
#include "flow/menu_common.hpp"
#include "flow/settings_applier.hpp"
#include "platform/core/world.hpp"
#include "platform/services/application.hpp"
#include "platform/services/preferences.hpp"

#include <algorithm>

namespace lb {

// Static, so it outlives this component; the level scene's switch writes the same variable through
// SwitchSound, which keeps both scenes in agreement.
int MainMenuScript::Sound = 1;

LB_REGISTER_COMPONENT(MainMenuScript) {
  type.field("MusicOnImage", &MainMenuScript::MusicOnImage);
  type.field("MusicOffImage", &MainMenuScript::MusicOffImage);
  type.field("LoadingPanel", &MainMenuScript::LoadingPanel);
  type.field("ExitPanel", &MainMenuScript::ExitPanel);
  type.field("MainMenuPanel", &MainMenuScript::MainMenuPanel);
  type.field("FirstPanel", &MainMenuScript::FirstPanel);
  type.state("getLevel", &MainMenuScript::getLevel);
  type.field("playerNameLabel", &MainMenuScript::playerNameLabel);
  type.field("UserNameText", &MainMenuScript::UserNameText);
  type.field("LevelsPanel", &MainMenuScript::LevelsPanel);
  type.field("GreetingPanel", &MainMenuScript::GreetingPanel);
  type.field("GreetingText", &MainMenuScript::GreetingText);
  type.method<&MainMenuScript::StartShow>("StartShow");
  type.method<&MainMenuScript::SetName>("SetName");
  type.method<&MainMenuScript::Play>("Play");
  type.method<&MainMenuScript::RateUs>("RateUs");
  type.method<&MainMenuScript::Ad>("Ad");
  type.method<&MainMenuScript::MusicOff>("MusicOff");
  type.method<&MainMenuScript::MusicOn>("MusicOn");
  type.method<&MainMenuScript::Exit>("Exit");
  type.method<&MainMenuScript::NoExit>("NoExit");
  type.method<&MainMenuScript::YesExit>("YesExit");
  type.method<&MainMenuScript::Levels>("Levels");
  type.method<&MainMenuScript::LevelsBack>("LevelsBack");
  type.method<&MainMenuScript::CloseGreeting>("CloseGreeting");
}

void MainMenuScript::Awake() {
  Preferences& prefs = world().service<Preferences>();
  // A missing key means that SetName has never completed. A stored value other than 1 matches
  // neither branch and leaves both panels as the scene has them.
  if (!prefs.HasKey("FIRSTTIME")) {
    SetShown(MainMenuPanel, false);
    SetShown(FirstPanel, true);
  } else if (prefs.GetInt("FIRSTTIME") == 1) {
    SetShown(MainMenuPanel, true);
    SetShown(FirstPanel, false);
  }
  ApplySoundState(world(), MusicOnImage, MusicOffImage);
  world().service<SettingsApplier>();
  // Has to follow the panel choice above, because greet hides the main panel again to put the
  // greeting in its place.
  if (prefs.GetInt(kGreetingKey) == 1) greet();
}

void MainMenuScript::greet() {
  Preferences& prefs = world().service<Preferences>();
  // Removed before anything is shown, so later visits to the menu do not greet again.
  prefs.DeleteKey(kGreetingKey);
  int millis = 0, coins = 0, coinsTotal = 0;
  for (int level = 0; level <= LevelManager::kLastLevel; ++level) {
    LevelRecord r = LoadRecord(prefs, level);
    // An unfinished level has -1 as its best time, which would take a millisecond off the sum; it
    // counts as 0 instead. Times of 60000, -1 and 2500 add up to 62500, shown as "1:02.5".
    millis += std::max(r.bestMillis, 0);
    coins += r.coins;
    coinsTotal += r.coinsTotal;
  }
  SetLabel(GreetingText, "ALL " + std::to_string(LevelManager::kLastLevel + 1) + " LEVELS IN " + FormatTime(millis) +
                             "   COINS " + std::to_string(coins) + "/" + std::to_string(coinsTotal));
  SetShown(MainMenuPanel, false);
  SetShown(GreetingPanel, true);
}

void MainMenuScript::CloseGreeting() {
  SetShown(GreetingPanel, false);
  SetShown(MainMenuPanel, true);
}

void MainMenuScript::Levels() {
  SetShown(MainMenuPanel, false);
  SetShown(LevelsPanel, true);
}

void MainMenuScript::LevelsBack() {
  SetShown(LevelsPanel, false);
  SetShown(MainMenuPanel, true);
}

void MainMenuScript::PlayLevel(int level) {
  // LevelManager::Awake reads this key when the level scene loads, so it must be written before
  // Play leads there. Replaying an early level lowers "level", but progress is kept under
  // "highestLevel".
  world().service<Preferences>().SetInt("level", level);
  getLevel = level;
  // Play hides the main panel but not the level select, so that has to be closed here.
  SetShown(LevelsPanel, false);
  Play();
}

void MainMenuScript::Start() {
  getLevel = world().service<Preferences>().GetInt("level");
  StartShow();
}

void MainMenuScript::StartShow() {
  Preferences& prefs = world().service<Preferences>();
  if (!prefs.HasKey("PLAYERNAME")) {
    std::string typed = LabelText(UserNameText);
    if (typed.empty()) {
      // The fallback name is shown but not stored, so SetName can still store a name typed later.
      SetLabel(playerNameLabel, "KING");
      return;
    }
    prefs.SetString("PLAYERNAME", typed);
  }
  SetLabel(playerNameLabel, prefs.GetString("PLAYERNAME"));
}

void MainMenuScript::SetName() {
  Preferences& prefs = world().service<Preferences>();
  // A stored name wins over whatever the field holds; this button does not rename a player.
  if (prefs.HasKey("PLAYERNAME")) {
    SetLabel(playerNameLabel, prefs.GetString("PLAYERNAME"));
  } else if (std::string typed = LabelText(UserNameText); !typed.empty()) {
    prefs.SetString("PLAYERNAME", typed);
    SetLabel(playerNameLabel, typed);
  } else {
    SetLabel(playerNameLabel, "KING");
    // Here, unlike in StartShow, the fallback is stored, so later visits find a name under the
    // key.
    prefs.SetString("PLAYERNAME", LabelText(playerNameLabel));
  }
  // Makes the next Awake open the main panel instead of the name screen.
  prefs.SetInt("FIRSTTIME", 1);
  SetShown(FirstPanel, false);
  SetShown(MainMenuPanel, true);
}

void MainMenuScript::Play() {
  if (Ads_Manager* ads = Ads_Manager::Instance) {
    ads->HideSmallBanner();
    ads->ShowInterstitial();
  }
  SetShown(MainMenuPanel, false);
  SetShown(LoadingPanel, true);
  // Returns at once; the loading panel stays up while the coroutine waits, and the scene changes
  // from there.
  StartCoroutine(loadLevel());
}

Routine MainMenuScript::loadLevel() {
  // The wait runs on game time, so it relies on the time scale being above 0;
  // LevelManager::MainMenu restores it to 1 before coming here.
  co_await WaitForSeconds{kLoadingSeconds};
  world().LoadScene("Scene_1");
}

void MainMenuScript::RateUs() { OpenRatePage(world()); }
void MainMenuScript::Ad() { OpenPromotionPage(world()); }
void MainMenuScript::MusicOff() { SwitchSound(world(), 0, MusicOnImage, MusicOffImage); }
void MainMenuScript::MusicOn() { SwitchSound(world(), 1, MusicOnImage, MusicOffImage); }

// Exit and NoExit mirror each other in banners and panels, so a change to one needs its
// counterpart in the other.
void MainMenuScript::Exit() {
  if (Ads_Manager* ads = Ads_Manager::Instance) {
    ads->ShowLargeBanner();
    ads->HideSmallBanner();
  }
  SetShown(MainMenuPanel, false);
  SetShown(ExitPanel, true);
}

void MainMenuScript::NoExit() {
  if (Ads_Manager* ads = Ads_Manager::Instance) {
    ads->HideLargeBanner();
    ads->ShowSmallBanner();
  }
  SetShown(MainMenuPanel, true);
  SetShown(ExitPanel, false);
}

void MainMenuScript::YesExit() {
  // The desktop is a shipped platform too: a confirmed exit ends the program there as well.
  world().service<Application>().Quit(0);
}

}  // namespace lb
