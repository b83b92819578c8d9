// The settings screen and what it keeps: opened by scripted presses from the main menu and the pause panel, its
// changes stored in the preferences file and in effect after a restart; the focus pause, the level select with
// the records a finished level leaves, the greeting after the last level, and bad stored values.

#include "flow_fixture.hpp"

#include "flow/bindings_help.hpp"
#include "flow/level_manager.hpp"
#include "flow/level_records.hpp"
#include "flow/settings_applier.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/input/input_script.hpp"
#include "platform/services/player_settings.hpp"
#include "platform/ui/text.hpp"

#include <nlohmann/json.hpp>

#include <sstream>

namespace lb::test {
namespace {

class SettingsTest : public FlowTest {
 protected:
  // Stores what the name screen would have left, so that the main menu opens on its own panel in
  // every test here.
  SettingsTest() {
    prefs().SetInt("FIRSTTIME", 1);
    prefs().SetString("PLAYERNAME", "Ada");
  }
  /// Plays scripted input whose frame numbers count from the next frame.
  void play(const std::string& lines) {
    // Rewrites each line's leading number from relative to absolute: at frame count 20, "5 ui
    // press KeysTab" becomes "25 ui press KeysTab". Every line needs a number, a space and an
    // event; an empty line makes std::stoul throw, though a newline at the very end is fine
    // because getline yields no line after it.
    std::string text;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
      size_t space = line.find(' ');
      text += std::to_string(world.time().frameCount + std::stoul(line.substr(0, space))) + line.substr(space) + "\n";
    }
    InputScript script;
    std::vector<std::string> errors;
    // A fatal failure leaves only this helper, so the calling test runs on without its script. The
    // message is evaluated only on failure, so `front()` is not reached when parsing succeeds.
    ASSERT_TRUE(InputScript::Parse(text, "test", script, errors)) << errors.front();
    world.service<Input>().playScript(std::move(script));
  }
  // When the object or its Text is missing, the result names the path, so the failed comparison
  // tells which lookup went wrong.
  std::string label(std::string_view path) {
    GameObject* o = world.Find(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<no label at " + std::string(path) + ">";
  }
  // Saves first, so that changes still in memory reach the disk, then parses the raw JSON. Tests
  // therefore check the keys and value types as written, without going through Preferences.
  nlohmann::json storedFile() {
    EXPECT_TRUE(prefs().Save());
    std::string text;
    Assets::readFile(dataDir / "preferences.json", text);
    return nlohmann::json::parse(text);
  }
  // Uses up the level's first frame. A test that replays a recorded route calls `loadLevel` alone,
  // because the route counts from that frame.
  void startLevel(int level) {
    loadLevel(level);
    world.step();
  }
};

constexpr const char* kSettings = "SettingsPanel";

TEST_F(SettingsTest, ScriptedPressesOpenTheSettingsFromTheMainMenuAndBackToIt) {
  load("MainMenu");
  play("1 ui press SettingsButton");
  // Script number 0 is the next frame, so the press at 1 falls in the second of these three steps
  // and the third lets its effect settle.
  world.step(3);
  EXPECT_TRUE(shown(kSettings));
  EXPECT_FALSE(shown("MainMenuPanel"));
  EXPECT_TRUE(shown("SoundPage"));
  EXPECT_EQ("100 %", label("Canvas/SettingsPanel/SoundPage/MusicVolumeRow/Value"));

  play("1 ui press AssistsTab");
  world.step(3);
  EXPECT_FALSE(shown("SoundPage"));
  EXPECT_TRUE(shown("AssistsPage"));
  EXPECT_EQ("100 % (OFF)", label("Canvas/SettingsPanel/AssistsPage/GameSpeedRow/Value"));  // every assist starts off
  EXPECT_EQ("OFF", label("Canvas/SettingsPanel/AssistsPage/JumpBufferRow/Value"));

  play("1 ui press BackButton");
  world.step(3);
  EXPECT_FALSE(shown(kSettings));
  EXPECT_TRUE(shown("MainMenuPanel"));
}

TEST_F(SettingsTest, FromThePausePanelAndThePauseKeyLeavesThemForThePausePanel) {
  startLevel(0);
  play("1 ui press PauseButton\n5 ui press SettingsButton");
  // The second press comes four frames after the first, when the pause panel it belongs to is
  // already up. Eight steps cover numbers 0 to 7.
  world.step(8);
  EXPECT_TRUE(shown(kSettings));
  EXPECT_FALSE(shown("PausePanel"));
  play("1 key down Escape\n2 key up Escape");
  world.step(4);
  // One Escape must go back one screen only. If the same press also reached the level's pause
  // toggle, the pause panel would be gone and GamePlayUI back.
  EXPECT_FALSE(shown(kSettings));
  EXPECT_TRUE(shown("PausePanel"));  // back, still paused
  EXPECT_FALSE(shown("GamePlayUI"));
  // The pause panel's help names the bindings.
  EXPECT_EQ("MOVE Left / Right   CLIMB Up / Down   JUMP Space", label("Menus/PausePanel/Help/Line1"));
  EXPECT_EQ("ATTACK 1   USE E   PAUSE Escape", label("Menus/PausePanel/Help/Line2"));
}

TEST_F(SettingsTest, AVolumeABindingAndAnAssistChangedThroughTheUiAreKeptAndInEffectAfterARestart) {
  load("MainMenu");
  // Volume and speed move by 10 a press: two presses take the music from 100 to 80, one takes the
  // speed from 100 to 90. J is pressed two frames after Bind, when the row is waiting for a key.
  // The last event is at 14, and the 17 steps below cover 0 to 16.
  play("1 ui press SettingsButton\n"
       "3 ui press Canvas/SettingsPanel/SoundPage/MusicVolumeRow/Decrease\n"
       "4 ui press Canvas/SettingsPanel/SoundPage/MusicVolumeRow/Decrease\n"
       "5 ui press KeysTab\n"
       "7 ui press Canvas/SettingsPanel/KeysPage/JumpKey/Bind\n"
       "9 key down J\n"
       "10 key up J\n"
       "11 ui press AssistsTab\n"
       "13 ui press Canvas/SettingsPanel/AssistsPage/JumpBufferRow/Increase\n"
       "14 ui press Canvas/SettingsPanel/AssistsPage/GameSpeedRow/Decrease\n");
  world.step(17);
  EXPECT_EQ("ON", label("Canvas/SettingsPanel/AssistsPage/JumpBufferRow/Value"));
  EXPECT_FLOAT_EQ(0.8f, world.service<AudioSystem>().groupVolume(AudioGroup::Music));  // live
  EXPECT_FLOAT_EQ(0.9f, world.speed());

  nlohmann::json file = storedFile();
  // The file holds whole percentages, and 1 for a switch that is on, while the running systems
  // checked above use fractions: 80 against 0.8, 90 against 0.9.
  EXPECT_EQ(80, file["musicVolume"]);
  EXPECT_EQ("J", file["key.jump"]);
  EXPECT_EQ(1, file["jumpBuffer"]);
  EXPECT_EQ(90, file["gameSpeed"]);

  // A new launch: a fresh world on the same data, straight into the level scene.
  {
    // These pointers are static and can still name the first world's managers. A new process would
    // start with both null.
    Ads_Manager::Instance = nullptr;
    GameManager::Instance = nullptr;
    World next;
    // Set before the scene is loaded, so that the new world reads the preferences file just saved
    // and not one from another directory.
    next.service<ServiceSettings>().dataDir = dataDir;
    next.service<SceneManager>();
    next.service<UiSystem>();
    ASSERT_TRUE(next.service<SceneManager>().LoadNow("Scene_1").empty());
    next.step();
    EXPECT_FLOAT_EQ(0.8f, next.service<AudioSystem>().groupVolume(AudioGroup::Music));
    // The effects group is still at full volume, so the stored music value was applied to its own
    // group alone.
    EXPECT_FLOAT_EQ(1.0f, next.service<AudioSystem>().groupVolume(AudioGroup::Effects));
    EXPECT_FLOAT_EQ(0.9f, next.speed());
    EXPECT_TRUE(next.service<PlayerSettings>().on(Setting::JumpBuffer));
    Input& input = next.service<Input>();
    InputScript script;
    std::vector<std::string> errors;
    InputScript::Parse(std::to_string(next.time().frameCount) + " key down J", "test", script, errors);
    input.playScript(std::move(script));
    next.step();
    EXPECT_TRUE(input.GetActionDown(InputAction::Jump));
    EXPECT_FALSE(input.GetActionDown(InputAction::Attack));
  }
  // The inner world has been destroyed at the end of the block, so pointers left to its managers
  // would dangle. The fixture's world also has to be the current one again for whatever runs after
  // the test body.
  Ads_Manager::Instance = nullptr;
  GameManager::Instance = nullptr;
  world.makeCurrent();
}

TEST_F(SettingsTest, PressToBindSwapsAConflictAndResetGivesTheDefaultsBack) {
  load("MainMenu");
  play("1 ui press SettingsButton\n2 ui press KeysTab\n"
       "4 ui press Canvas/SettingsPanel/KeysPage/JumpKey/Bind\n"
       "6 key down 1\n7 key up 1\n");  // attack's key
  world.step(9);
  const Bindings& b = world.service<Input>().bindings();
  // Binding a key that is taken exchanges the two: jump gets 1 and attack gets jump's old Space,
  // so neither action is left without a key and no key serves both.
  EXPECT_EQ(Input::KeyFromName("1"), b.key(InputAction::Jump));
  EXPECT_EQ(Input::KeyFromName("Space"), b.key(InputAction::Attack));
  EXPECT_EQ("Space", label("Canvas/SettingsPanel/KeysPage/AttackKey/Bind/Label"));
  EXPECT_EQ("Space", storedFile()["key.attack"]);

  // While waiting, the menu's own keys do not work it: Return binds like any key.
  play("1 ui press Canvas/SettingsPanel/KeysPage/UseKey/Bind\n3 key down Return\n4 key up Return\n");
  world.step(6);
  EXPECT_EQ(Input::KeyFromName("Return"), world.service<Input>().bindings().key(InputAction::Use));
  EXPECT_TRUE(shown(kSettings));

  play("1 ui press ResetKeysButton");
  world.step(3);
  // Three actions differ from the defaults by now (jump, attack and use), and comparing all the
  // keys covers them together. The reset is written to the file as well, where key.jump is present
  // as Space.
  EXPECT_EQ(Bindings::Default().keys, world.service<Input>().bindings().keys);
  EXPECT_EQ("Space", storedFile()["key.jump"]);
}

TEST_F(SettingsTest, LosingTheFocusPausesAPlayedLevelAndGettingItBackDoesNotResume) {
  startLevel(0);
  play("10 window blur\n30 window focus\n");
  // Twelve steps cover numbers 0 to 11, so the blur at 10 has happened and the focus at 30 has
  // not. The 30 steps after that take in the focus.
  world.step(12);
  EXPECT_TRUE(shown("PausePanel"));
  EXPECT_FALSE(shown("GamePlayUI"));
  world.step(30);
  EXPECT_TRUE(shown("PausePanel"));

  // Once the level is won (the controls hidden) the focus changes nothing.
  press("Menus/PausePanel/ResumeButton");
  // The level is not actually won here. Hiding the controls by hand gives the state that winning
  // leaves, in which a blur must not bring up the pause panel.
  world.Find("GamePlayUI")->SetActive(false);
  play("1 window focus\n2 window blur");
  world.step(3);
  EXPECT_FALSE(shown("PausePanel"));
}

TEST_F(SettingsTest, AFinishedLevelShowsItsRecordInTheLevelSelectWhichPlaysTheChosenLevel) {
  loadLevel(0);  // the route counts from the level's first frame
  // A fatal failure inside `playRoute` would end only that function; this wrapper ends the test
  // too. The route is named by level number, so 1 goes with the stored level 0 above.
  ASSERT_NO_FATAL_FAILURE(playRoute(1));
  while (!LevelCompleted(world) && world.time().frameCount < 60 * 60) world.step();
  // The loop gives up at frame 3600, so a route that never reaches the goal fails here instead of
  // hanging.
  ASSERT_TRUE(LevelCompleted(world));
  float played = world.FindComponent<GameManager>()->playSeconds();
  EXPECT_GT(played, 1.0f);
  // Outlasts the delay of about two seconds between winning and the moment the completion panel
  // appears and progress advances.
  run(2.5f);  // the completion
  LevelRecord record = LoadRecord(prefs(), 0);
  ASSERT_TRUE(record.finished());
  // The record is in milliseconds and `playSeconds` in seconds. The tolerance is a little more
  // than one frame at 60 frames per second.
  EXPECT_NEAR(played, record.bestMillis / 1000.0f, 0.02f);
  // Counts from 0, so 1 means that level 2 is the furthest one open. That is why the level select
  // below shows level 2 as unfinished and level 3 as locked.
  EXPECT_EQ(1, HighestLevel(prefs()));

  load("MainMenu");
  play("1 ui press LevelsButton");
  world.step(3);
  EXPECT_TRUE(shown("LevelsPanel"));
  EXPECT_EQ(FormatRecord(record), label("Canvas/LevelsPanel/Level1Button/Record"));
  EXPECT_NE(std::string::npos, label("Canvas/LevelsPanel/Level1Button/Record").find("BEST " + FormatTime(record.bestMillis)));
  EXPECT_EQ("NOT FINISHED YET", label("Canvas/LevelsPanel/Level2Button/Record"));
  EXPECT_EQ("LOCKED", label("Canvas/LevelsPanel/Level3Button/Record"));

  // A locked level cannot be chosen; an unlocked one is stored as "level" and played after the loading panel.
  play("1 ui press Level3Button\n2 ui press Level1Button");
  world.step(4);
  // Finishing the level had moved "level" on to 1, so this 0 comes from pressing Level1Button.
  EXPECT_EQ(0, prefs().GetInt("level"));
  EXPECT_TRUE(shown("LoadingPanel"));
  run(4.1f);
  EXPECT_EQ("Scene_1", world.sceneName());
  EXPECT_TRUE(find("Level1")->activeSelf());
}

TEST_F(SettingsTest, TheLastLevelsNextGreetsOnceWithTheTotalsAndLevelStartsOverAtOne) {
  // A made-up record for level 1: 61000 milliseconds is the 1:01 expected in the totals, and 3 is
  // the coin count.
  prefs().SetInt("level1.time", 61000);
  prefs().SetInt("level1.coins", 3);
  prefs().SetInt("level1.coinsTotal", 4);
  startLevel(LevelManager::kLastLevel);
  // Completes the level directly, without playing it. Only one frame has run, so the last level
  // adds too little time to push the total past 1:01.
  world.FindComponent<GameManager>()->Comp();
  EXPECT_EQ(0, prefs().GetInt("level"));  // as before: "level" starts over
  // The furthest level is kept apart from "level", so starting over at 0 does not lock the levels
  // again.
  EXPECT_EQ(LevelManager::kLastLevel, HighestLevel(prefs()));
  press("Menus/CompletePanel/NextButton");
  world.step(2);
  ASSERT_EQ("MainMenu", world.sceneName());
  EXPECT_TRUE(shown("GreetingPanel"));
  EXPECT_FALSE(shown("MainMenuPanel"));
  std::string totals = label("Canvas/GreetingPanel/Totals");
  // The match stops at the slash because the total after it also depends on the coins of the last
  // level.
  EXPECT_NE(std::string::npos, totals.find("COINS 3/")) << totals;  // level 1's 3 and none of the last one's
  EXPECT_NE(std::string::npos, totals.find("IN 1:01.")) << totals;
  press("Canvas/GreetingPanel/OkButton");
  EXPECT_TRUE(shown("MainMenuPanel"));
  load("MainMenu");  // once only
  world.step();
  EXPECT_FALSE(shown("GreetingPanel"));
  EXPECT_TRUE(shown("MainMenuPanel"));
}

TEST_F(SettingsTest, StoredValuesOutOfRangeOrUnknownFallBackAndSaySo) {
  prefs().SetInt("musicVolume", 250);
  prefs().SetInt("gameSpeed", 7);
  prefs().SetInt("touchSize", 110);
  prefs().SetString("key.jump", "NoSuchKey");
  prefs().SetString("pad.attack", "Triangle");
  // Must exist before the load, since the messages checked at the end are logged while the stored
  // values are read.
  LogCapture log;
  load("MainMenu");
  world.step();
  PlayerSettings& settings = world.service<PlayerSettings>();
  EXPECT_EQ(100, settings.get(Setting::MusicVolume));
  // 7 is raised to the lowest speed, 50, and not replaced by the default of 100. For the music
  // volume, 250 comes down to 100, which is both its limit and its default.
  EXPECT_EQ(50, settings.get(Setting::GameSpeed));
  EXPECT_EQ(100, settings.get(Setting::TouchSize));  // onto its steps
  EXPECT_EQ(Input::KeyFromName("Space"), world.service<Input>().bindings().key(InputAction::Jump));
  EXPECT_TRUE(log.contains("preferences.json: key.jump: \"NoSuchKey\" names no key; keeping Space"));
  EXPECT_TRUE(log.contains("pad.attack: \"Triangle\" names no pad button; keeping West"));
}

}  // namespace
}  // namespace lb::test
