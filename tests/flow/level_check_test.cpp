// `--check` on what level data names: each broken reference kind in a small level gives one line naming the file,
// the JSON path and what is wrong, resolved as the game resolves it (prefab instances, the level object's paths).
#include "platform/scene/assets.hpp"
#include "platform/scene/check.hpp"
#include "platform/scene/scene_loader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lb::test {
namespace {

// A scene around the level objects of a case: the hero (tagged "Player", with an inventory) and nothing else.
std::string scene(const std::string& objects, const std::string& extra = "") {
  return "{ \"scene\": \"S\", \"objects\": [\n"
         "{ \"prefab\": \"prefabs/hero.json\", \"id\": \"hero\" }" + extra + ",\n"
         "{ \"name\": \"Level\", \"id\": \"level\", \"children\": [\n" + objects + "\n] } ] }";
}

// A trigger volume with one OnEnter whose conditions and commands are given.
std::string trigger(const std::string& conditions, const std::string& commands, const std::string& type = "OnEnter") {
  return "{ \"name\": \"Trigger\", \"components\": [ { \"type\": \"BoxCollider\", \"isTrigger\": true },\n"
         "  { \"type\": \"" + type + "\", \"Conditions\": [" + conditions + "],\n  \"Commands\": [" + commands + "] } ] }";
}

const char* kDoor = "{ \"prefab\": \"prefabs/pieces/door.json\", \"id\": \"door\", \"name\": \"Door1\" },\n";
// An object with no components at all, so that a command or test needing a Cycle or an
// AIController fails on it. Cases reach it by its id (`box`) or by the path `level/Box`, while the
// messages call it by its name, 'Box'. Like the door it takes one child index and one line.
const char* kBox = "{ \"name\": \"Box\", \"id\": \"box\" },\n";

// `what` is only printed when the case fails. `lines` is the complete expected output, warnings
// included, so a reference in `text` that resolves is tested too: it must add no line.
struct Case {
  const char* what;
  std::string text;
  std::vector<std::string> lines;
};

std::vector<Case> cases() {
  return {
      {"a lever whose Find names a child its prefab does not have",
       scene(std::string(kDoor) +
             "{ \"prefab\": \"prefabs/pieces/lever.json\", \"set\": { \"OnAction\": { \"Commands\": [\n"
             "  { \"Command\": \"Cycle\", \"Object\": { \"Target\": \"Find\", \"FindTarget\": \"Self\", \"Name\": \"Handel\" } },\n"
             "  { \"Command\": \"Cycle\", \"Object\": { \"Target\": \"Specific\", \"Object\": { \"ref\": \"door\" } } } ] } } }"),
       {"t.json: /objects/1/children/1/set/OnAction/Commands/0/Object/Name: the Cycle command acts on nothing: no "
        "child named 'Handel' below its own object (line 6)"}},
      {"a command on Specific without an Object",
       scene(trigger("", "{ \"Command\": \"Enable\" }")),
       {"t.json: /objects/1/children/0/components/1/Commands/0: the Enable command acts on nothing: Specific without "
        "an Object (line 6)"}},
      {"a command on an object without what it needs",
       scene(std::string(kBox) + trigger("", "{ \"Command\": \"Cycle\", \"Object\": { \"Object\": { \"ref\": \"box\" } } },\n"
                                             "  { \"Command\": \"CalmDown\", \"Object\": { \"Target\": \"Self\" } }")),
       {"t.json: /objects/1/children/1/components/1/Commands/0/Object/Object: 'Box' has no Cycle, which the Cycle "
        "command needs (line 7)",
        "t.json: /objects/1/children/1/components/1/Commands/1/Object/Target: its own object has no AIController, which "
        "the CalmDown command needs (line 8)"}},
      {"an Attack and a MoveTo without a target",
       scene("{ \"prefab\": \"prefabs/enemy_soldier.json\", \"id\": \"enemy\" },\n" +
             trigger("", "{ \"Command\": \"Attack\", \"Object\": { \"Object\": { \"ref\": \"enemy\" } } },\n"
                         "  { \"Command\": \"MoveTo\", \"Object\": { \"Target\": \"Self\" }, \"Target\": { \"Target\": "
                         "\"Find\", \"FindTarget\": \"Self\", \"Name\": \"Goal\" } }")),
       {"t.json: /objects/1/children/1/components/1/Commands/0: the Attack command has no target: Specific without an "
        "Object (line 7)",
        "t.json: /objects/1/children/1/components/1/Commands/1/Target/Name: the MoveTo command has no target: no child "
        "named 'Goal' below its own object (line 8)"}},
      {"a Find below a placed level, by the level object's id",
       scene(trigger("", "{ \"Command\": \"Disable\", \"Object\": { \"Target\": \"Find\", \"FindTarget\": "
                         "\"Specific\", \"Object\": { \"ref\": \"level1\" }, \"Name\": \"Coin1\" } },\n"
                         "  { \"Command\": \"Disable\", \"Object\": { \"Target\": \"Find\", \"FindTarget\": "
                         "\"Specific\", \"Object\": { \"ref\": \"level1\" }, \"Name\": \"Coin99\" } }"),
             ",\n{ \"prefab\": \"levels/level01.json\", \"id\": \"level1\", \"active\": false }"),
       {"t.json: /objects/2/children/0/components/1/Commands/1/Object/Name: the Disable command acts on nothing: no "
        "child named 'Coin99' below 'Level1' (line 8)"}},
      {"tags no object of the scene carries",
       scene(trigger("{ \"Condition\": \"HasTag\", \"Tag\": \"Playr\" }",
                     "{ \"Command\": \"Disable\", \"Object\": { \"Target\": \"Tag\", \"Tag\": \"Gates\" } }")),
       {"t.json: /objects/1/children/0/components/1/Conditions/0/Tag: no object in the scene is tagged 'Playr' (line 5)",
        "t.json: /objects/1/children/0/components/1/Commands/0/Object/Tag: the Disable command acts on nothing: no "
        "object in the scene is tagged 'Gates' (line 6)"}},
      {"a lock wanting an item nothing gives, and a cycle test on an object without a Cycle",
       scene(std::string(kBox) +
             trigger("{ \"Condition\": \"HasInventory\", \"Target\": { \"Target\": \"Other\" }, \"Item\": { \"Name\": "
                     "\"Kye\", \"Count\": 1 } },\n  { \"Condition\": \"IsInCycleState\", \"Target\": { \"Object\": { "
                     "\"ref\": \"box\" } }, \"CycleState\": \"Out\" }",
                     "")),
       {"t.json: /objects/1/children/1/components/1/Conditions/1/Target/Object: 'Box' has no Cycle, which the "
        "IsInCycleState test needs (line 7)",
        "t.json: /objects/1/children/1/components/1/Conditions/0/Item/Name: warning: no AddInventory in the scene "
        "gives 'Kye' (line 6)"}},
      {"a test of a child that is not there, and of a Find below nothing",
       scene(trigger("{ \"Condition\": \"IsEnabled\", \"Target\": { \"Target\": \"Find\", \"FindTarget\": \"Self\", "
                     "\"Name\": \"Lamp\" } },\n  { \"Condition\": \"IsDisabled\", \"Target\": { \"Target\": \"Find\", "
                     "\"Name\": \"Lamp\" } }",
                     "")),
       {"t.json: /objects/1/children/0/components/1/Conditions/0/Target/Name: the IsEnabled test tests nothing and "
        "fails: no child named 'Lamp' below its own object (line 5)",
        "t.json: /objects/1/children/0/components/1/Conditions/1/Target: the IsDisabled test tests nothing and fails: "
        "Find below nothing: Specific without an Object (line 6)"}},
      {"an OnDeath acting on the other object it never has",
       scene(trigger("", "{ \"Command\": \"Health\", \"Object\": { \"Target\": \"Other\" }, \"Float\": 10 }", "OnDeath")),
       {"t.json: /objects/1/children/0/components/1/Commands/0/Object/Target: the Health command acts on nothing: an "
        "OnDeath trigger has no other object (line 6)"}},
      {"a message no component answers, a sound without a clip, a zoom with no follow camera",
       scene(trigger("", "{ \"Command\": \"Custom\", \"Object\": { \"Target\": \"Self\" }, \"Name\": \"Open\" },\n"
                         "  { \"Command\": \"Sound\" },\n  { \"Command\": \"Zoom\", \"ZoomTarget\": 2 }")),
       {"t.json: /objects/1/children/0/components/1/Commands/0/Name: its own object has no receiver of 'Open' (line 6)",
        "t.json: /objects/1/children/0/components/1/Commands/1: a Sound command without a Clip plays nothing (line 7)",
        "t.json: /objects/1/children/0/components/1/Commands/2: Zoom: the scene has no camera with a "
        "PlatformerCamera (line 8)"}},
      {"clones stand for their pattern: a Cycle on the clone of an object without one",
       scene(std::string(kBox) + trigger("", "{ \"Command\": \"Clone\", \"Object\": { \"Object\": { \"ref\": \"box\" } } },\n"
                                             "  { \"Command\": \"Cycle\", \"Object\": { \"Target\": \"Actor\" } }")),
       {"t.json: /objects/1/children/1/components/1/Commands/1/Object/Target: 'Box' has no Cycle, which the Cycle "
        "command needs (line 8)"}},
      {"enemy lists: a path to a non-enemy, an empty entry, a path to nothing",
       scene(std::string(kBox) + "{ \"prefab\": \"prefabs/enemy_soldier.json\", \"name\": \"Enemy1\" }",
             ",\n{ \"name\": \"Manager\", \"components\": [ { \"type\": \"BoxCollider\", \"isTrigger\": true },\n"
             "  { \"type\": \"GameManager\", \"Hero\": { \"ref\": \"hero\" }, \"enemy\": [ { \"ref\": \"level/Box\" }, null ] } ] }"),
       {"t.json: /objects/1/components/1/enemy/0: 'Box' has no AIController: it is no enemy (line 4)",
        "t.json: /objects/1/components/1/enemy/1: names no object (each entry is an enemy the pause and the win hold) (line 4)",
        "t.json: /objects/1/components/1/enemy: warning: the enemy 'Enemy1' of 'Level' is not in the list: a pause or a "
        "win does not stop it (line 4)"}},
      {"an enemy path below the level object that reaches nothing (refused by the loader already)",
       scene("{ \"prefab\": \"prefabs/enemy_soldier.json\", \"name\": \"Enemy1\" }",
             ",\n{ \"name\": \"Manager\", \"components\": [ { \"type\": \"BoxCollider\", \"isTrigger\": true },\n"
             "  { \"type\": \"GameManager\", \"Hero\": { \"ref\": \"hero\" }, \"enemy\": [ { \"ref\": \"level/Enemy2\" } ] } ] }"),
       {"t.json: /objects/1/components/1/enemy/0: dangling reference: no object at 'level/Enemy2' (no child 'Enemy2') (line 4)"}},
      {"a turn without a trigger volume, with both arms alike",
       scene("{ \"name\": \"Turn1\", \"components\": [ { \"type\": \"BoxCollider\" },\n"
             "  { \"type\": \"Turn\", \"Enter\": 90, \"Exit\": 450 } ] }"),
       {"t.json: /objects/1/children/0/components/1: a Turn without a trigger collider on its object is never taken (line 5)",
        "t.json: /objects/1/children/0/components/1/Exit: the Turn's two arms point the same way (line 5)"}},
      {"a level list with a gap and a level without a goal",
       scene("{ \"prefab\": \"prefabs/pieces/goal.json\" }",
             ",\n{ \"name\": \"Levels\", \"components\": [ { \"type\": \"LevelManager\", \"Levels\": [\n"
             "  { \"ref\": \"level\" }, { \"ref\": \"hero\" }, null ] } ] }"),
       {"t.json: /objects/1/components/0/Levels: holds 3 level objects; the game has 11 (line 3)",
        "t.json: /objects/1/components/0/Levels/1: 'Hero' has no object tagged \"WinTrigger\": it cannot be won (line 4)",
        "t.json: /objects/1/components/0/Levels/2: names no object: level 3 cannot be played (line 4)"}},
  };
}

// Derives from the plain gtest fixture, not from `FlowTest`: the cases are checked as text, and no
// test here steps a world.
class LevelCheck : public ::testing::Test {
 protected:
  // The cases name real files such as prefabs/hero.json and levels/level01.json by paths relative
  // to this root, so it has to be set before the first check. The expectations therefore depend on
  // those assets too: renaming Coin1 in level01.json, or giving the lever prefab a child named
  // 'Handel', would change the output of a case.
  void SetUp() override { Assets::setRoot(LB_ASSETS_DIR); }
};

// All cases run within this one test. The comparison is an EXPECT, so a failing case does not hide
// the ones after it.
TEST_F(LevelCheck, EachBrokenReferenceKindIsNamedWhereItIsWritten) {
  // The loop keeps the returned vector alive until it ends, so holding each case by reference is
  // fine.
  for (const Case& c : cases()) {
    // Declared inside the loop so that each case starts with an empty list and no message carries
    // over from the one before.
    std::vector<std::string> lines;
    // The text is handed over directly and "t.json" serves only as the name that starts each
    // expected line; no such file has to exist. `text()` yields the whole message with path and
    // line number, so a change of wording in the checker shows up here as well.
    for (const DataError& e : CheckSceneText(c.text, "t.json", false, CheckDepth::References)) lines.push_back(e.text());
    // Compares the whole lists, so a missing, additional or reordered message fails the case. The
    // scene text is printed along with the difference, which lets the reported line numbers be
    // counted off in it.
    EXPECT_EQ(lines, c.lines) << c.what << "\n" << c.text;
  }
}

}  // namespace
}  // namespace lb::test
