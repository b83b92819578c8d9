// Checkpoints: a death after one reloads the level as always but starts the hero at the last one lit, with the
// camera beside him; any other load, and a level where none was passed, starts at the start as before.

#include "script_fixture.hpp"

#include "../services/temp_dir.hpp"
#include "platform/input/input_script.hpp"
#include "scene_world.hpp"
#include "scripting/checkpoint.hpp"

#include <fstream>

namespace lb::test {
namespace {

// Start, a coin at 4, checkpoints at 8 and 20, a death zone at 14 and one at 26; the hero is put where a test
// needs him.
constexpr const char* kScene = R"({ "scene": "CheckpointYard", "objects": [
  { "prefab": "prefabs/pieces/ground_16x8.json", "position": [4, -4, 0] },
  { "prefab": "prefabs/pieces/ground_16x8.json", "position": [20, -4, 0] },
  { "prefab": "prefabs/pieces/coin.json", "name": "Coin", "position": [4, 1, 0] },
  { "prefab": "prefabs/pieces/checkpoint.json", "name": "FlagA", "position": [8, 0, 0] },
  { "prefab": "prefabs/pieces/hazard_4.json", "name": "PitA", "position": [14, 0.5, 0] },
  { "prefab": "prefabs/pieces/checkpoint.json", "name": "FlagB", "position": [20, 0, 0] },
  { "prefab": "prefabs/pieces/crate.json", "name": "Crate", "position": [20, 6, 0] },
  { "prefab": "prefabs/hero.json", "id": "hero", "components": [ { "type": "ResetOnDeath", "Delay": 0.5 } ] },
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -10], "components": [
      { "type": "Camera" }, { "type": "PlatformerCamera", "Target": { "ref": "hero" } } ] } ] })";

struct Checkpoints : SceneWorld {
  TempDir dir;
  void SetUp() override {
    std::ofstream(dir / "checkpoint_yard.json") << kScene;
    load((dir / "checkpoint_yard.json").string());
    frames(5);
  }
  GameObject* hero() const { return world.Find("Hero"); }
  Vec3 heroAt() const { return hero()->transform().position(); }
  Checkpoint& flag(const char* name) const { return *world.Find(name)->GetComponent<Checkpoint>(); }
  void put(float x, float y = 0) { hero()->transform().setPosition(Vec3(x, y, 0)); }
  /// Right goes "down" or "up" in the next frame.
  void key(const char* how) {
    InputScript script;
    std::vector<std::string> errors;
    ASSERT_TRUE(InputScript::Parse(std::string("0 key ") + how + " Right", "test", script, errors));
    world.service<Input>().playScript(std::move(script));
  }
  /// Into the death zone, then past the reload.
  void die() {
    put(14, 0.2f);
    frames(60);
    ASSERT_TRUE(hero()->GetComponent<CharacterMotor>()->IsAlive) << "reloaded";
  }
};

TEST_F(Checkpoints, PassingOneLightsItsBannerOnlyForTheHero) {
  frames(90);  // the crate has fallen through FlagB onto the ground
  EXPECT_FALSE(flag("FlagB").IsLit()) << "a crate is not the hero";
  EXPECT_FALSE(flag("FlagA").IsLit());
  EXPECT_TRUE(world.Find("FlagA/BannerUnlit"));
  put(8);
  frames(3);
  EXPECT_TRUE(flag("FlagA").IsLit());
  EXPECT_TRUE(world.Find("FlagA/BannerLit"));
  EXPECT_FALSE(world.Find("FlagA/BannerUnlit"));
}

TEST_F(Checkpoints, ADeathAfterOneStartsTheHeroAtTheLastLitWithTheLevelReset) {
  const float cameraAtStart = world.Find("Main Camera")->transform().position().x;
  put(4);  // the coin
  frames(3);
  put(20);  // FlagB, then back through FlagA: the last one passed counts
  frames(3);
  put(8);
  frames(3);
  EXPECT_EQ(hero()->GetComponent<CharacterInventory>()->Count("Coin"), 1);
  GameObject* before = hero();
  die();
  EXPECT_NE(hero(), before) << "the level was reloaded";
  EXPECT_NEAR(heroAt().x, 8, 0.05f);
  EXPECT_NEAR(world.Find("Main Camera")->transform().position().x - cameraAtStart, 8, 0.5f) << "framed as at the start";
  EXPECT_TRUE(world.Find("Coin")) << "everything else starts anew";
  EXPECT_EQ(hero()->GetComponent<CharacterInventory>()->Count("Coin"), 0);
  EXPECT_TRUE(flag("FlagA").IsLit()) << "standing in it";
  EXPECT_FALSE(flag("FlagB").IsLit());

  // It walks on from there along the path, and a second death brings it back again.
  key("down");
  frames(40);
  key("up");
  EXPECT_GT(heroAt().x, 9);
  EXPECT_NEAR(heroAt().z, 0, 1e-3f);
  die();
  EXPECT_NEAR(heroAt().x, 8, 0.05f);
}

TEST_F(Checkpoints, EveryOtherStartIsAtTheStart) {
  struct Case {
    const char* what;
    bool passFlag;
    bool deathFirst;  ///< die once (respawning at the flag if passed), then load by hand
  };
  for (Case c : {Case{"a death with no checkpoint passed", false, true},
                 Case{"a restart after passing one", true, false},
                 Case{"a restart after a respawn at one", true, true}}) {
    SCOPED_TRACE(c.what);
    if (c.passFlag) {
      put(8);
      frames(3);
    }
    if (c.deathFirst) die();
    if (c.passFlag || !c.deathFirst) {
      world.service<SceneManager>().Reload();
      frames(3);
    }
    EXPECT_NEAR(heroAt().x, 0, 0.05f);
    EXPECT_FALSE(flag("FlagA").IsLit());
  }
}

}  // namespace
}  // namespace lb::test
