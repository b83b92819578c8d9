// The scene manager (load by name at the end of the frame, active scene, reload) and the checker.
#include "platform/core/log.hpp"
#include "platform/scene/check.hpp"
#include "platform/scene/scene_manager.hpp"
#include "scene_fixture.hpp"

namespace lb::scene_test {
namespace {

class ScenesOnDisk : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    write("scenes/First.json", R"({ "objects": [ { "name": "One", "components": [ { "type": "Walker" } ] } ] })");
    write("scenes/second.json", R"({ "scene": "Second", "objects": [ { "name": "Two" } ] })");
    write("scenes/Broken.json", R"({ "objects": [ { "name": "Bad", "layer": 99 } ] })");
    write("elsewhere/custom.json", R"({ "objects": [ { "name": "Custom" } ] })");
  }
  SceneManager& scenes() { return world.service<SceneManager>(); }
  GameObject* find(std::string_view name) { return world.FindIncludingInactive(name); }
};

TEST_F(ScenesOnDisk, LoadsByNameAtTheEndOfTheFrameAndReloads) {
  ASSERT_TRUE(scenes().LoadNow("First").empty());
  EXPECT_EQ("First", scenes().activeScene());
  ASSERT_TRUE(find("One"));
  GameObject* keeper = world.CreateObject("Keeper");
  world.DontDestroyOnLoad(keeper);

  world.LoadScene("second");
  EXPECT_TRUE(find("One"));  // not before the end of the frame
  world.step();
  EXPECT_FALSE(find("One"));
  ASSERT_TRUE(find("Two"));
  EXPECT_EQ(keeper, find("Keeper"));
  EXPECT_EQ("Second", scenes().activeScene());  // the file's own name
  EXPECT_EQ("second.json", scenes().activeScenePath().filename());

  Ref<GameObject> two = find("Two");
  scenes().Reload();
  world.step();
  EXPECT_FALSE(two);
  EXPECT_TRUE(find("Two"));
  EXPECT_EQ("Second", scenes().activeScene());

  // A scene file outside the scenes folder is named by its stem and reloads from the same file.
  ASSERT_TRUE(scenes().LoadNow((root() / "elsewhere/custom.json").string()).empty());
  EXPECT_EQ("custom", scenes().activeScene());
  scenes().Reload();
  world.step();
  EXPECT_TRUE(find("Custom"));
  EXPECT_FALSE(find("Two"));
}

TEST_F(ScenesOnDisk, ABrokenSceneIsRefusedWithItsErrors) {
  ASSERT_TRUE(scenes().LoadNow("First").empty());
  LogCapture log;
  // Loading at once checks first: the current scene stays.
  std::vector<DataError> errors = scenes().LoadNow("Broken");
  ASSERT_EQ(1u, errors.size());
  EXPECT_EQ("scenes/Broken.json: /objects/0/layer: a layer is 0..31, got 99 (line 1)", errors[0].text());
  EXPECT_TRUE(log.contains(errors[0].text()));
  EXPECT_TRUE(find("One"));
  EXPECT_EQ("First", scenes().activeScene());

  // A missing scene names its file.
  errors = scenes().LoadNow("Nowhere");
  ASSERT_EQ(1u, errors.size());
  EXPECT_EQ("scenes/Nowhere.json: /: cannot read the file", errors[0].text());

  // Through the world's end-of-frame load the same holds: the old scene stays, nothing of the broken one is built.
  world.LoadScene("Broken");
  world.step();
  EXPECT_TRUE(find("One"));
  EXPECT_EQ("First", scenes().activeScene());
  EXPECT_EQ(1u, scenes().lastErrors().size());
  EXPECT_TRUE(log.contains("scene \"Broken\" could not be loaded"));
}

TEST_F(SceneTest, CheckerListsEveryErrorOfEveryFile) {
  write("scenes/ok.json", R"({ "objects": [ { "prefab": "prefabs/crate.json" } ] })");
  write("prefabs/crate.json", R"({ "objects": [ { "name": "Crate", "components": [ { "type": "Marker" } ] } ] })");
  write("prefabs/pair.json", R"({ "objects": [ { "name": "A" }, { "name": "B" } ] })");
  write("levels/level1.json", "{ \"objects\": [ { \"name\": \"L\",\n  \"components\": [ { \"type\": \"Marker\", \"Vale\": 1 } ] } ] }");
  write("ui/panel.json", R"({ "objects": [ { "name": "P", "tag": 5 } ] })");
  write("ui/theme.json", R"({ "colors": [1, 2] })");  // another format: not a scene
  write("sounds/jump.json", "{ not json");            // nor this one

  std::vector<std::string> all = CheckAssets();
  EXPECT_EQ((std::vector<std::string>{
                "levels/level1.json: /objects/0/components/0/Vale: unknown field 'Vale' of Marker (line 2)",
                "prefabs/pair.json: /objects: a prefab has exactly one root object, this one has 2 (line 1)",
                "ui/panel.json: /objects/0/tag: wrong type: expected a string, got a whole number (line 1)",
            }),
            all);

  // Given files: only those; a scene may hold several roots; a file outside the root keeps its given name.
  EXPECT_TRUE(CheckAssets({(root() / "scenes/ok.json").string(), (root() / "prefabs/crate.json").string()}).empty());
  write("../outside_" + root().filename().string() + ".json", R"({ "objects": [ { "name": "X", "active": 1 } ] })");
  std::string outside = (root().parent_path() / ("outside_" + root().filename().string() + ".json")).string();
  EXPECT_EQ((std::vector<std::string>{outside + ": /objects/0/active: wrong type: expected true or false, got a whole number (line 1)",
                                      "no/such.json: /: no such file or folder"}),
            CheckAssets({outside, "no/such.json"}));
  std::filesystem::remove(outside);
}

TEST_F(SceneTest, ACheckOfEveryFileTellsEachFileWhatItsSharedPrefabsParsingFound) {
  // The prefab is read once for the whole check; every scene naming it must still see its syntax error, or its
  // references would be judged (the Judge's negative speed) as if the scene were whole.
  write("prefabs/torn.json", "{ \"objects\": [ { \"name\": ");
  for (const char* scene : {"scenes/a.json", "scenes/b.json"})
    write(scene, R"({ "objects": [ { "prefab": "prefabs/torn.json" },
                    { "name": "J", "components": [ { "type": "Judge", "Walk": { "Speed": -1 } } ] } ] })");
  std::vector<std::string> all = CheckAssets();
  ASSERT_EQ(all.size(), 1u) << ::testing::PrintToString(all);
  EXPECT_EQ(all.front().rfind("prefabs/torn.json: /: syntax error", 0), 0u) << all.front();
}

}  // namespace
}  // namespace lb::scene_test
