// The reference pass of the checker: a component's data check hook sees the scene built from the data (prefab
// instances and their overrides applied, nothing created), and what it reports lands in the file and at the JSON
// path where the value was written.
#include "platform/scene/scene_manager.hpp"
#include "scene_fixture.hpp"

namespace lb::scene_test {
namespace {

class DataCheckTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    write("prefabs/judged.json", "{ \"objects\": [ { \"name\": \"Judged\",\n"
                                 "  \"components\": [ { \"type\": \"Judge\", \"Walk\": { \"Speed\": -1 },\n"
                                 "    \"Route\": [ { \"Label\": \"a\" } ] } ],\n"
                                 "  \"children\": [ { \"name\": \"Inside\", \"components\": [ { \"type\": \"Walker\" } ] } ] } ] }");
  }
  std::vector<std::string> check(const std::string& text, CheckDepth depth = CheckDepth::References) {
    return lines(CheckSceneText(text, "s.json", false, depth));
  }
};

TEST_F(DataCheckTest, ReportsLandWhereTheValueWasWritten) {
  // A record merges the prefab's fields with the instance's; a list in the instance replaces the prefab's; what
  // no field holds lands on the component, where it was written.
  const std::string scene = "{ \"scene\": \"S\", \"objects\": [ { \"id\": \"a\" },\n"
                            "  { \"prefab\": \"prefabs/judged.json\", \"set\": { \"Judge\": { \"Walk\": { \"Steps\": 4 },\n"
                            "    \"Route\": [ { \"Target\": { \"ref\": \"a\" } },\n"
                            "      { \"Label\": \"b\" } ] } } } ] }";
  EXPECT_EQ(check(scene), (std::vector<std::string>{
                              "s.json: /objects/1/set/Judge/Route/1: names no object (line 4)",
                              "prefabs/judged.json: /objects/0/components/0/Walk/Speed: a negative speed (line 2)",
                              "prefabs/judged.json: /objects/0/components/0: warning: shown 3 objects of the whole "
                              "scene (line 2)",
                          }));
  // The prefab alone is no whole scene; its own list's waypoint has no target.
  EXPECT_EQ(lines(CheckSceneFile(root() / "prefabs/judged.json", true, CheckDepth::References)),
            (std::vector<std::string>{
                "prefabs/judged.json: /objects/0/components/0/Walk/Speed: a negative speed (line 2)",
                "prefabs/judged.json: /objects/0/components/0/Route/0: names no object (line 3)",
                "prefabs/judged.json: /objects/0/components/0: warning: shown 2 objects (line 2)",
            }));
}

TEST_F(DataCheckTest, BuildsNothingRunsOnlyOnValidFilesAndAWarningDoesNotStopALoad) {
  const std::string scene = "{ \"objects\": [ { \"name\": \"W\", \"components\": [ { \"type\": \"Walker\" },\n"
                            "  { \"type\": \"Judge\" }, { \"type\": \"Judge\" } ] } ] }";
  const std::vector<std::string> warnings = {
      "s.json: /objects/0/components/2: warning: a second Judge on \"W\" (one is meant per object) (line 2)",
      "s.json: /objects/0/components/1: warning: shown 1 objects (line 2)",
      "s.json: /objects/0/components/2: warning: shown 1 objects (line 2)",
  };
  EXPECT_EQ(check(scene), warnings);
  EXPECT_EQ(0, Walker::awakes);
  EXPECT_EQ(check(scene, CheckDepth::Format), std::vector<std::string>(warnings.begin(), warnings.begin() + 1));
  EXPECT_EQ(check("{ \"objects\": [ { \"components\": [ { \"type\": \"Judge\", \"Walk\": { \"Speed\": -1 },\n"
                  "  \"Route\": 3 } ] } ] }"),
            (std::vector<std::string>{"s.json: /objects/0/components/0/Route: wrong type: expected an array, got a "
                                      "whole number (line 2)"}));

  write("scenes/Warned.json", scene);
  EXPECT_TRUE(world.service<SceneManager>().LoadNow("Warned").empty());
  EXPECT_TRUE(world.FindIncludingInactive("W"));
}

}  // namespace
}  // namespace lb::scene_test
