// The level scene: the stored level picks the one level object, pause holds the hero and the enemies, the
// "WinTrigger" completes the level once and advances progress, and Next, Restart and Main Menu lead on.

#include "flow_fixture.hpp"

#include "controllers/ai_controller.hpp"
#include "flow/level_manager.hpp"
#include "motor/character_motor.hpp"
#include "platform/input/input_script.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/ui/text.hpp"

namespace lb::test {

class LevelTest : public FlowTest {
 protected:
  /// Loads the level scene at a stored level and runs its first frame.
  void startLevel(int level) {
    loadLevel(level);
    world.step();
    hero = world.Find("Hero");
    ASSERT_TRUE(hero);
    motor = hero->GetComponent<CharacterMotor>();
  }
  LevelManager& manager() { return *world.FindComponent<LevelManager>(); }
  /// Holds a key from the next frame on.
  void hold(const std::string& key) {
    InputScript script;
    std::vector<std::string> errors;
    InputScript::Parse(std::to_string(world.time().frameCount + 1) + " key down " + key, "test", script, errors);
    world.service<Input>().playScript(std::move(script));
  }
  float heroX() const { return hero->transform().position().x; }
  /// Puts the hero on the level's win volume.
  void reachGoal() {
    GameObject* level = find("Level" + std::to_string(manager().level() + 1));
    Transform* goal = level ? level->transform().FindDeep("WinTrigger") : nullptr;
    ASSERT_TRUE(goal);
    // The goal comes to the hero: it may lie round a corner, off the path line the hero is held on here.
    goal->setPosition(hero->transform().position() + Vec3(0, 1.4f, 0));
    world.step(2);
  }
  int storedLevel() { return prefs().GetInt("level", -1); }

  GameObject* hero = nullptr;
  CharacterMotor* motor = nullptr;
};

TEST_F(LevelTest, StoredLevelActivatesExactlyItsLevelObject) {
  for (int level : {0, 3, 10}) {
    SCOPED_TRACE(level);
    startLevel(level);
    for (int i = 0; i <= LevelManager::kLastLevel; ++i)
      EXPECT_EQ(i == level, find("Level" + std::to_string(i + 1))->activeSelf()) << "Level" << i + 1;
    EXPECT_EQ("LEVEL: " + std::to_string(level + 1), find("LevelNumber")->GetComponent<Text>()->text);
    EXPECT_EQ(level == 10, shown("RatePanel"));
    EXPECT_NE(std::string::npos,
              analytics().find(R"("event": "levelStart", "level": )" + std::to_string(level + 1) + ","));
  }
}

TEST_F(LevelTest, StoredLevelWithoutALevelObjectPlaysTheFirstAndSaysSo) {
  LogCapture log;
  startLevel(42);
  EXPECT_TRUE(find("Level1")->activeSelf());
  EXPECT_EQ(0, manager().level());
  EXPECT_TRUE(log.contains("the stored level 42 has no level object"));
}

TEST_F(LevelTest, PauseHoldsTheHeroAndTheEnemiesUntilResume) {
  startLevel(3);  // level 4: the first soldier
  Transform* placed = find("Level4")->transform().Find("Enemy1");
  GameObject* soldier = placed ? &placed->gameObject() : nullptr;
  ASSERT_TRUE(soldier);
  AIController* ai = soldier->GetComponent<AIController>();
  hold("Right");
  run(1);
  float before = heroX();
  EXPECT_GT(before, 2.0f);

  press("GamePlayUI/PauseButton");
  EXPECT_EQ(0.0f, world.time().timeScale);
  EXPECT_FALSE(ai->enabled());
  EXPECT_EQ(0.0f, motor->Walk.Speed);
  EXPECT_TRUE(shown("PausePanel"));
  EXPECT_FALSE(shown("GamePlayUI"));
  world.step();
  EXPECT_EQ(1.0f, world.time().timeScale);  // the hit pause update owns the time scale again
  run(0.5f);  // the hero slows to a stop
  float stopped = heroX();
  Vec3 soldierAt = soldier->transform().position();
  run(1);
  EXPECT_NEAR(stopped, heroX(), 0.02f);
  EXPECT_NEAR(0.0f, distance(soldierAt, soldier->transform().position()), 0.02f);

  motor->Walk.Speed = 3;  // whatever the level set, resuming restores 6
  press("Menus/PausePanel/ResumeButton");
  EXPECT_EQ(1.0f, world.time().timeScale);
  EXPECT_TRUE(ai->enabled());
  EXPECT_EQ(GameManager::kResumeWalkSpeed, motor->Walk.Speed);
  EXPECT_FALSE(shown("PausePanel"));
  EXPECT_TRUE(shown("GamePlayUI"));
  run(1);
  EXPECT_GT(heroX(), stopped + 2.0f);
}

TEST_F(LevelTest, TheEscapeKeyPausesAndResumesButNotOverTheCompletePanel) {
  startLevel(0);
  auto tap = [&](const char* key) {
    InputScript script;
    std::vector<std::string> errors;
    uint64_t next = world.time().frameCount;  // scripts count frames from 0: this is the next frame
    InputScript::Parse(std::to_string(next) + " key down " + key + "\n" + std::to_string(next + 1) + " key up " + key,
                       "test", script, errors);
    world.service<Input>().playScript(std::move(script));
    world.step(2);
  };
  tap("Escape");
  EXPECT_TRUE(shown("PausePanel"));
  EXPECT_FALSE(shown("GamePlayUI"));
  tap("Escape");
  EXPECT_FALSE(shown("PausePanel"));
  EXPECT_TRUE(shown("GamePlayUI"));
  reachGoal();
  tap("Escape");
  EXPECT_FALSE(shown("PausePanel"));
}

TEST_F(LevelTest, ResumingWithTheSpaceKeyDoesNotAlsoJump) {
  startLevel(0);
  world.step(30);  // standing on the ground
  float groundY = hero->transform().position().y;
  uint64_t f = world.time().frameCount;  // scripts count frames from 0: this is the next frame
  std::string text;
  for (auto [frame, event] : std::vector<std::pair<uint64_t, const char*>>{
           {f, "key down Escape"}, {f + 1, "key up Escape"},  // pause
           {f + 3, "key down Down"}, {f + 4, "key up Down"},  // select the panel's first button: Resume
           {f + 6, "key down Space"}, {f + 40, "key up Space"}})  // press it, and keep holding Space
    text += std::to_string(frame) + " " + event + "\n";
  InputScript script;
  std::vector<std::string> errors;
  ASSERT_TRUE(InputScript::Parse(text, "test", script, errors));
  world.service<Input>().playScript(std::move(script));
  world.step(8);
  EXPECT_FALSE(shown("PausePanel"));
  EXPECT_TRUE(shown("GamePlayUI"));
  float highest = groundY;
  for (int i = 0; i < 30; ++i, world.step()) highest = std::max(highest, hero->transform().position().y);
  EXPECT_LT(highest, groundY + 0.05f) << "the Space that resumed the level made the hero jump";
}

TEST_F(LevelTest, WinTriggerCompletesTheLevelOnceAndAdvancesProgress) {
  startLevel(0);
  reachGoal();
  EXPECT_FALSE(find("WinSensor")->GetComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(shown("GamePlayUI"));
  EXPECT_EQ(0.0f, motor->Walk.Speed);
  EXPECT_EQ(0, storedLevel());
  run(1.9f);
  EXPECT_FALSE(shown("CompletePanel"));
  run(0.2f);
  EXPECT_TRUE(shown("CompletePanel"));
  EXPECT_EQ(1, storedLevel());
  EXPECT_NE(std::string::npos, analytics().find(R"("event": "levelComplete", "level": 1,)"));

  // Out and in again: the sensor is off, nothing completes twice.
  hero->transform().setPosition(Vec3(0, 0, 0));
  world.step(2);
  reachGoal();
  run(2.5f);
  EXPECT_EQ(1, storedLevel());

  press("Menus/CompletePanel/NextButton");
  EXPECT_TRUE(shown("LoadingPanel"));
  world.step();
  EXPECT_EQ("Scene_1", world.sceneName());
  EXPECT_TRUE(find("Level2")->activeSelf());
  EXPECT_FALSE(find("Level1")->activeSelf());
}

TEST_F(LevelTest, LastLevelsLeadBackToTheStartAndTheMenu) {
  struct Case {
    int level, stored;
    const char* next;
  };
  for (const Case& c : {Case{9, 10, "Scene_1"}, Case{10, 0, "MainMenu"}}) {
    SCOPED_TRACE(c.level);
    startLevel(c.level);
    reachGoal();
    run(2.1f);
    EXPECT_EQ(c.stored, storedLevel());
    press("Menus/CompletePanel/NextButton");
    world.step();
    EXPECT_EQ(c.next, world.sceneName());
  }
}

TEST_F(LevelTest, FallingIntoAGapRestartsTheSameLevel) {
  startLevel(2);  // level 3 has spikes in its pits
  Transform* zone = find("Level3")->transform().Find("Hazard1");
  ASSERT_TRUE(zone);
  hero->transform().setPosition(zone->position() + Vec3(0, 0.5f, 0));
  run(1);
  EXPECT_FALSE(motor->IsAlive);
  run(2);
  hero = world.Find("Hero");
  ASSERT_TRUE(hero);
  EXPECT_TRUE(hero->GetComponent<CharacterMotor>()->IsAlive);
  EXPECT_NEAR(0.0f, hero->transform().position().x, 0.01f);
  EXPECT_TRUE(find("Level3")->activeSelf());
  EXPECT_EQ(2, storedLevel());
}

TEST_F(LevelTest, RestartAndMainMenuResetTheTimeScale) {
  struct Case {
    const char* button;
    const char* scene;
  };
  for (const Case& c : {Case{"RestartButton", "Scene_1"}, Case{"MenuButton", "MainMenu"}}) {
    SCOPED_TRACE(c.button);
    startLevel(4);
    press("GamePlayUI/PauseButton");
    press(std::string("Menus/PausePanel/") + c.button);
    EXPECT_EQ(1.0f, world.time().timeScale);
    EXPECT_TRUE(shown("LoadingPanel"));
    world.step();
    EXPECT_EQ(c.scene, world.sceneName());
    EXPECT_EQ(4, storedLevel());
  }
}

}  // namespace lb::test
