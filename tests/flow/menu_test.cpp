// The splash and the main menu: the first-run name screen shown once, the stored name, Play, and the sound switch
// carried into the level scene.

#include "flow_fixture.hpp"

#include "platform/audio/audio_system.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text.hpp"

namespace lb::test {
namespace {

using MenuTest = FlowTest;

// Looks among inactive objects too, so a label on a hidden panel can still be read. A missing
// object or one without a Text gives "<no label>", which makes the comparison fail with a readable
// value instead of dereferencing null.
std::string labelOf(World& world, std::string_view path) {
  GameObject* o = world.FindIncludingInactive(path);
  Text* t = o ? o->GetComponent<Text>() : nullptr;
  return t ? t->text : "<no label>";
}

TEST_F(MenuTest, SplashShowsTheVersionAndOpensTheMenuAfterFourSeconds) {
  load("Splash");
  world.step();
  EXPECT_EQ("Version. " + std::string(Application::version()), labelOf(world, "Version"));
  EXPECT_NE(std::string::npos, analytics().find(R"("event": "custom", "name": "0.02")"));
  // The two runs bracket the four-second delay: after 3.9 seconds the splash must still be up, and
  // after 4.1 the menu must have replaced it.
  run(3.9f);
  EXPECT_EQ("Splash", world.sceneName());
  run(0.2f);
  EXPECT_EQ("MainMenu", world.sceneName());
}

TEST_F(MenuTest, NameScreenOnFirstLaunchOnlyStoresTheTypedNameOrKing) {
  struct Case {
    std::string typed, stored;
  };
  for (const Case& c : {Case{"", "KING"}, Case{"Ada", "Ada"}}) {
    SCOPED_TRACE(c.typed);
    // Both cases run in the same world. Without this the second would find the FIRSTTIME that the
    // first one stored, and the name screen would not come up.
    prefs().DeleteAll();
    load("MainMenu");
    world.step();
    EXPECT_TRUE(shown("FirstPanel"));
    EXPECT_FALSE(shown("MainMenuPanel"));
    EXPECT_EQ("KING", labelOf(world, "PlayerName"));  // shown, not stored, while no name is known
    EXPECT_FALSE(prefs().HasKey("PLAYERNAME"));

    world.Find("Canvas/FirstPanel/NameField")->GetComponent<InputField>()->text = c.typed;
    world.step();  // the field mirrors its text into the label the menu reads
    press("Canvas/FirstPanel/NameOkButton");
    EXPECT_EQ(c.stored, labelOf(world, "PlayerName"));
    EXPECT_FALSE(shown("FirstPanel"));
    EXPECT_TRUE(shown("MainMenuPanel"));

    // Read back from the file, as the next launch does: the name screen is passed for good.
    ASSERT_TRUE(prefs().Save());
    // A second Preferences object is built from the path, so these checks see what reached the
    // disk and not what `prefs()` still holds in memory.
    Preferences stored(dataDir / "preferences.json");
    EXPECT_EQ(c.stored, stored.GetString("PLAYERNAME"));
    EXPECT_EQ(1, stored.GetInt("FIRSTTIME"));
    load("MainMenu");
    world.step();
    EXPECT_FALSE(shown("FirstPanel"));
    EXPECT_TRUE(shown("MainMenuPanel"));
    EXPECT_EQ(c.stored, labelOf(world, "PlayerName"));
  }
}

TEST_F(MenuTest, UnexpectedFirstTimeValueLeavesThePanelsAsTheSceneHasThem) {
  // 2 is neither the missing value of a first launch nor the 1 that the name screen stores, so
  // neither of those cases applies.
  prefs().SetInt("FIRSTTIME", 2);
  prefs().SetString("PLAYERNAME", "Bo");
  load("MainMenu");
  world.step();
  EXPECT_TRUE(shown("MainMenuPanel"));
  EXPECT_FALSE(shown("FirstPanel"));
  EXPECT_EQ("Bo", labelOf(world, "PlayerName"));
}

TEST_F(MenuTest, PlayShowsLoadingThenTheLevelSceneAtTheStoredLevel) {
  prefs().SetInt("FIRSTTIME", 1);
  // The stored level counts from 0 while names and labels count from 1: the 2 here becomes Level3
  // and "LEVEL: 3" below.
  prefs().SetInt("level", 2);
  load("MainMenu");
  world.step();
  press("Canvas/MainMenuPanel/PlayButton");
  EXPECT_TRUE(shown("LoadingPanel"));
  EXPECT_FALSE(shown("MainMenuPanel"));
  // Loading is held for about four seconds, so the old scene is expected at 3.9 and the new one at
  // 4.1.
  run(3.9f);
  EXPECT_EQ("MainMenu", world.sceneName());
  run(0.2f);
  ASSERT_EQ("Scene_1", world.sceneName());
  EXPECT_TRUE(shown("Level3"));
  EXPECT_EQ("LEVEL: 3", labelOf(world, "LevelNumber"));
}

TEST_F(MenuTest, MutingCarriesIntoTheLevelButNotIntoANewLaunch) {
  prefs().SetInt("FIRSTTIME", 1);
  load("MainMenu");
  world.step();
  // Each button is named for what pressing it does, so MusicOffButton is the one on show while the
  // sound is on, and a press swaps the two.
  EXPECT_TRUE(shown("MusicOffButton"));
  EXPECT_FALSE(shown("MusicOnButton"));
  press("Canvas/MainMenuPanel/MusicOffButton");
  EXPECT_EQ(0, MainMenuScript::Sound);
  EXPECT_EQ(0.0f, world.service<AudioSystem>().listenerVolume());
  EXPECT_TRUE(shown("MusicOnButton"));
  EXPECT_FALSE(shown("MusicOffButton"));

  load("Scene_1");
  world.step();
  EXPECT_EQ(0.0f, world.service<AudioSystem>().listenerVolume());
  EXPECT_FALSE(shown("PausePanel"));
  GameObject* on = find("MusicOnButton");  // on the (hidden) pause panel
  ASSERT_TRUE(on);
  // `activeSelf` reads the button's own switch, whatever its parents are. That allows the check
  // while the pause panel around it is hidden.
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(find("MusicOffButton")->activeSelf());

  // Sound is a static, so loading a scene does not reset it and the test has to. The preferences
  // stay as they are, so the full volume after the load shows that nothing stored brings the mute
  // back.
  MainMenuScript::Sound = 1;  // what a new process starts with
  load("MainMenu");
  world.step();
  EXPECT_EQ(1.0f, world.service<AudioSystem>().listenerVolume());
  EXPECT_TRUE(shown("MusicOffButton"));
}

TEST_F(MenuTest, ExitPanelAndStoreLinks) {
  prefs().SetInt("FIRSTTIME", 1);
  load("MainMenu");
  world.step();
  press("Canvas/MainMenuPanel/ExitButton");
  EXPECT_TRUE(shown("ExitPanel"));
  EXPECT_FALSE(shown("MainMenuPanel"));
  press("Canvas/ExitPanel/NoButton");
  EXPECT_FALSE(shown("ExitPanel"));
  EXPECT_TRUE(shown("MainMenuPanel"));

  press("Canvas/MainMenuPanel/RateButton");
  press("Canvas/MainMenuPanel/MoreButton");
  const ServiceSettings& settings = world.service<ServiceSettings>();
  // Compares the whole list, so exactly these two addresses must have been opened, in the order of
  // the presses.
  EXPECT_EQ((std::vector<std::string>{settings.store.rateURL, settings.store.promotionURL}),
            world.service<UrlOpener>().opened());

  // No has closed the panel, so it is opened again before Yes. Quitting only leaves a request on
  // the world, which lets the test go on and check it.
  press("Canvas/MainMenuPanel/ExitButton");
  press("Canvas/ExitPanel/YesButton");
  EXPECT_TRUE(world.quitRequested());
}

}  // namespace
}  // namespace lb::test
