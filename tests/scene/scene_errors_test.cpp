// Broken data: every error names the file, the JSON path and the line, says what is wrong, and a scene with any
// error builds nothing.
#include "platform/core/log.hpp"
#include "platform/scene/asset_registry.hpp"
#include "platform/scene/dump.hpp"
#include "scene_fixture.hpp"

namespace lb::scene_test {
namespace {

// One row of the table: a label for failure messages, the file text, and the complete list of
// formatted errors it must give. The lists are compared whole, so an extra, missing or reordered
// error fails the case as surely as a wrong message.
struct BrokenCase {
  const char* what;
  const char* text;
  std::vector<std::string> errors;
};

// A scratch root with the prefabs and assets the cases below name.
class BrokenData : public SceneTest {
 protected:
  // The base SetUp has to run first: it picks and empties the scratch root that write() puts files
  // in, and points Assets at it.
  void SetUp() override {
    SceneTest::SetUp();
    // The shape matters to several cases. Only the root has a Walker and Hand has no component, so
    // overrides for Marker, Hand/Walker and Foot/Marker each fail for a different reason. The id
    // "root" is there to show that a scene cannot reach a prefab's inner ids.
    write("prefabs/enemy.json", "{ \"objects\": [ { \"id\": \"root\", \"name\": \"Enemy\",\n"
                                "  \"components\": [ { \"type\": \"Walker\" } ],\n"
                                "  \"children\": [ { \"name\": \"Hand\" } ] } ] }");
    write("prefabs/typo.json", "{ \"objects\": [ { \"name\": \"Typo\",\n"
                               "  \"components\": [ { \"type\": \"Walker\", \"Angel\": 3 } ] } ] }");
    write("prefabs/loop_a.json", "{ \"objects\": [ { \"name\": \"A\",\n  \"children\": [ { \"prefab\": \"prefabs/loop_b.json\" } ] } ] }");
    write("prefabs/loop_b.json", "{ \"objects\": [ { \"name\": \"B\",\n  \"children\": [ { \"prefab\": \"prefabs/loop_a.json\" } ] } ] }");
    // Valid as a list of objects, but an instance stands for one root, so this file is refused
    // only when it is used as a prefab.
    write("prefabs/two.json", "{ \"objects\": [ { \"name\": \"One\" }, { \"name\": \"Two\" } ] }");
    // Gives the Sound fields an asset that exists, so naming it adds no error. An empty object is
    // enough content for that.
    write("sounds/step.json", "{}");
  }
};

// 300 nested arrays pass the limit of 256 levels, and the brackets balance, so depth is the one
// thing wrong with the text. It must stay above kBroken, which keeps its c_str(): objects in one
// file are initialized in order, and the string has to exist, unchanged, for as long as the table
// is used.
const std::string kTooDeep = "{ \"objects\": " + std::string(300, '[') + std::string(300, ']') + " }";

const BrokenCase kBroken[] = {
    {"nested without end", kTooDeep.c_str(), {"bad.json: /: nested deeper than 256 levels (line 1)"}},
    {"a number that overflows where it is used", "{ \"objects\": [ { \"name\": \"A\",\n  \"position\": [3.4e38, 0, 0] } ] }",
     {"bad.json: /objects/0/position/0: number out of range (data numbers stay within -1e9..1e9) (line 2)"}},
    {"asset paths leading outside the assets folder",
     "{ \"objects\": [ { \"components\": [ { \"type\": \"Walker\",\n  \"Sound\": \"../outside.json\",\n"
     "  \"Spawn\": { \"asset\": \"/etc/hostname\" } } ] },\n  { \"prefab\": \"prefabs/../../../../etc/passwd\" } ] }",
     {"bad.json: /objects/0/components/0/Sound: asset path '../outside.json' leads outside the assets folder (line 2)",
      "bad.json: /objects/0/components/0/Spawn: asset path '/etc/hostname' leads outside the assets folder (line 3)",
      "bad.json: /objects/1/prefab: asset path '../../../etc/passwd' leads outside the assets folder (line 4)"}},
    {"syntax error", "{ \"objects\": [\n  { \"name\": \"A\", }\n] }",
     {"bad.json: /: syntax error while parsing object key - unexpected '}'; expected string literal at column 18 (line 2)"}},
    {"number too large", "{ \"objects\": [ { \"layer\":\n  1e999 } ] }",
     {"bad.json: /: number overflow parsing '1e999' (line 2)"}},
    {"not an object", "[1, 2]",
     {"bad.json: /: wrong type: a scene or prefab file is an object with \"objects\", got an array (line 1)"}},
    {"unknown top-level key", "{ \"objects\": [],\n  \"scenes\": \"X\" }",
     {"bad.json: /scenes: unknown key 'scenes' (a file has \"objects\" and \"scene\") (line 2)"}},
    {"unknown object key", "{ \"objects\": [\n  { \"name\": \"A\",\n    \"positon\": [0, 0, 0] } ] }",
     {"bad.json: /objects/0/positon: unknown key 'positon' of an object (line 3)"}},
    {"unknown component", "{ \"objects\": [ { \"name\": \"A\",\n  \"components\": [\n    { \"type\": \"Walkr\" } ] } ] }",
     {"bad.json: /objects/0/components/0/type: unknown component 'Walkr' (line 3)"}},
    {"component without type", "{ \"objects\": [ { \"components\": [\n  { \"Angle\": 3 } ] } ] }",
     {"bad.json: /objects/0/components/0: a component needs \"type\": its type name (line 2)"}},
    {"unknown field", "{ \"objects\": [ { \"name\": \"A\", \"components\": [\n  { \"type\": \"Walker\",\n    \"Angel\": 3 } ] } ] }",
     {"bad.json: /objects/0/components/0/Angel: unknown field 'Angel' of Walker (line 3)"}},
    {"unknown field of a record",
     "{ \"objects\": [ { \"components\": [ { \"type\": \"Walker\",\n  \"Walk\": {\n    \"Sped\": 1 } } ] } ] }",
     {"bad.json: /objects/0/components/0/Walk/Sped: unknown field 'Sped' of Stride (line 3)"}},
    {"wrong type", "{ \"objects\": [ { \"components\": [ { \"type\": \"Walker\",\n  \"Angle\": \"ninety\" } ] } ] }",
     {"bad.json: /objects/0/components/0/Angle: wrong type: expected a number, got a string (line 2)"}},
    {"fraction for a whole number", "{ \"objects\": [ { \"components\": [ { \"type\": \"Walker\",\n  \"Count\": 1.5 } ] } ] }",
     {"bad.json: /objects/0/components/0/Count: wrong type: expected a whole number, got a number (line 2)"}},
    {"short vector", "{ \"objects\": [ { \"name\": \"A\",\n  \"position\": [1, 2] } ] }",
     {"bad.json: /objects/0/position: wrong type: expected an array of 3 numbers, got an array of 2 (line 2)"}},
    {"wrong element in a list of records",
     "{ \"objects\": [ { \"components\": [ { \"type\": \"Walker\", \"Route\": [\n  {},\n  { \"Label\": 3 } ] } ] } ] }",
     {"bad.json: /objects/0/components/0/Route/1/Label: wrong type: expected a string, got a whole number (line 3)"}},
    {"bad enum name", "{ \"objects\": [ { \"components\": [ { \"type\": \"Walker\",\n  \"Temper\": \"Sleepy\" } ] } ] }",
     {"bad.json: /objects/0/components/0/Temper: bad enum name 'Sleepy' for Mood (one of Calm, Angry) (line 2)"}},
    {"enum number without a name", "{ \"objects\": [ { \"components\": [ { \"type\": \"Walker\",\n  \"Temper\": 1 } ] } ] }",
     {"bad.json: /objects/0/components/0/Temper: no value 1 in Mood (one of Calm, Angry) (line 2)"}},
    {"layer out of range", "{ \"objects\": [ { \"name\": \"A\",\n  \"layer\": 40 } ] }",
     {"bad.json: /objects/0/layer: a layer is 0..31, got 40 (line 2)"}},
    {"duplicate id", "{ \"objects\": [\n  { \"id\": \"a\" },\n  { \"id\": \"a\" } ] }",
     {"bad.json: /objects/1/id: duplicate id 'a' (also at /objects/0/id) (line 3)"}},
    {"dangling reference", "{ \"objects\": [ { \"components\": [ { \"type\": \"Walker\",\n  \"Friend\": { \"ref\": \"nobody\" } } ] } ] }",
     {"bad.json: /objects/0/components/0/Friend: dangling reference: no object with id 'nobody' in bad.json (line 2)"}},
    {"dangling child path",
     "{ \"objects\": [ { \"id\": \"a\", \"children\": [ { \"name\": \"Arm\" } ],\n  \"components\": [ { \"type\": \"Walker\",\n"
     "    \"Friend\": { \"ref\": \"a/Arm/Hand\" } } ] } ] }",
     {"bad.json: /objects/0/components/0/Friend: dangling reference: no object at 'a/Arm/Hand' (no child 'Hand') (line 3)"}},
    {"reference to a missing component",
     "{ \"objects\": [ { \"id\": \"plain\" },\n  { \"components\": [ { \"type\": \"Walker\", \"Buddy\": { \"ref\": \"plain\" } } ] } ] }",
     {"bad.json: /objects/1/components/0/Buddy: dangling reference: 'plain' has no component Walker (line 2)"}},
    {"reference to a component of the wrong type",
     "{ \"objects\": [ { \"id\": \"a\", \"components\": [ { \"type\": \"Marker\" },\n"
     "  { \"type\": \"Walker\", \"Buddy\": { \"ref\": \"a\", \"component\": \"Marker\" } } ] } ] }",
     {"bad.json: /objects/0/components/1/Buddy/component: wrong type: the field takes a Walker, Marker is not one (line 2)"}},
    {"a bad reference object",
     "{ \"objects\": [ { \"components\": [ { \"type\": \"Walker\",\n  \"Friend\": { \"id\": \"x\" },\n  \"Spawn\": \"prefabs/enemy.json\" } ] } ] }",
     {"bad.json: /objects/0/components/0/Friend/id: unknown key 'id' in a reference (use ref, component or asset) (line 2)",
      "bad.json: /objects/0/components/0/Spawn: wrong type: expected { \"ref\": ID } or { \"asset\": PATH } or null, got a string (line 3)"}},
    {"prefab ids are the prefab's own",
     "{ \"objects\": [ { \"prefab\": \"prefabs/enemy.json\" },\n  { \"components\": [ { \"type\": \"Walker\", \"Friend\": { \"ref\": \"root\" } } ] } ] }",
     {"bad.json: /objects/1/components/0/Friend: dangling reference: no object with id 'root' in bad.json (line 2)"}},
    {"missing assets",
     "{ \"objects\": [ { \"components\": [ { \"type\": \"Walker\",\n  \"Sound\": \"sounds/none.json\",\n"
     "  \"Spawn\": { \"asset\": \"prefabs/none.json\" } } ] },\n  { \"prefab\": \"prefabs/gone.json\" } ] }",
     {"bad.json: /objects/0/components/0/Sound: missing asset 'sounds/none.json' (line 2)",
      "bad.json: /objects/0/components/0/Spawn: missing asset 'prefabs/none.json' (line 3)",
      "bad.json: /objects/1/prefab: missing asset 'prefabs/gone.json' (line 4)"}},
    {"an asset named again is reported again at each place",
     "{ \"objects\": [ { \"components\": [ { \"type\": \"Walker\",\n  \"Sound\": \"sounds/none.json\" } ] },\n"
     "  { \"components\": [ { \"type\": \"Walker\", \"Sound\": \"sounds/none.json\" } ] },\n"
     "  { \"prefab\": \"prefabs/gone.json\" },\n  { \"prefab\": \"../enemy.json\" },\n"
     "  { \"prefab\": \"prefabs/gone.json\" }, { \"prefab\": \"../enemy.json\" } ] }",
     {"bad.json: /objects/0/components/0/Sound: missing asset 'sounds/none.json' (line 2)",
      "bad.json: /objects/1/components/0/Sound: missing asset 'sounds/none.json' (line 3)",
      "bad.json: /objects/2/prefab: missing asset 'prefabs/gone.json' (line 4)",
      "bad.json: /objects/3/prefab: asset path '../enemy.json' leads outside the assets folder (line 5)",
      "bad.json: /objects/4/prefab: missing asset 'prefabs/gone.json' (line 6)",
      "bad.json: /objects/5/prefab: asset path '../enemy.json' leads outside the assets folder (line 6)"}},
    {"an error inside a prefab names the prefab", "{ \"objects\": [ { \"prefab\": \"prefabs/typo.json\" } ] }",
     {"prefabs/typo.json: /objects/0/components/0/Angel: unknown field 'Angel' of Walker (line 2)"}},
    {"an error inside a template names the template",
     "{ \"objects\": [ { \"components\": [ { \"type\": \"Walker\", \"Spawn\": { \"asset\": \"prefabs/typo.json\" } } ] } ] }",
     {"prefabs/typo.json: /objects/0/components/0/Angel: unknown field 'Angel' of Walker (line 2)"}},
    {"prefab cycle", "{ \"objects\": [\n  { \"prefab\": \"prefabs/loop_a.json\" } ] }",
     {"prefabs/loop_b.json: /objects/0/children/0/prefab: prefab cycle: prefabs/loop_a.json -> prefabs/loop_b.json -> "
      "prefabs/loop_a.json (line 2)"}},
    {"a prefab has one root", "{ \"objects\": [ { \"prefab\": \"prefabs/two.json\" } ] }",
     {"prefabs/two.json: /objects: a prefab has exactly one root object, this one has 2 (line 1)"}},
    {"bad overrides",
     "{ \"objects\": [ { \"prefab\": \"prefabs/enemy.json\", \"set\": {\n  \"Walker\": { \"Angel\": 1 },\n"
     "  \"Marker\": { \"Value\": 1 },\n  \"Hand/Walker\": { \"Angle\": 1 },\n  \"Foot/Marker\": {} } } ] }",
     {"bad.json: /objects/0/set/Walker/Angel: unknown field 'Angel' of Walker (line 2)",
      "bad.json: /objects/0/set/Marker: the prefab's object 'Enemy' has no component Marker (line 3)",
      "bad.json: /objects/0/set/Hand~1Walker: the prefab's object 'Hand' has no component Walker (line 4)",
      "bad.json: /objects/0/set/Foot~1Marker: the prefab has no child 'Foot' (line 5)"}},
    {"missing companion", "{ \"objects\": [ { \"name\": \"A\", \"components\": [\n  { \"type\": \"Marker\" },\n  { \"type\": \"Rider\" } ] } ] }",
     {"bad.json: /objects/0/components/1: Rider on \"A\" needs a Marker and a Walker (missing: Walker) (line 3)"}},
    {"set without a prefab", "{ \"objects\": [ { \"name\": \"A\",\n  \"set\": {} } ] }",
     {"bad.json: /objects/0/set: \"set\" belongs to a prefab instance (no \"prefab\" here) (line 2)"}},
};

// Runs each row through the loader and the checker and expects the same lines from both, so the
// two cannot drift apart in what they accept or how they word it. The text is passed directly and
// no bad.json is written; that name only has to match the one in the expected messages.
TEST_F(BrokenData, EachFileGivesItsErrorLines) {
  for (const BrokenCase& c : kBroken) {
    // The checks below do not stop the loop, so a run can report several failing rows. The trace
    // adds the row's label to each of them, which the line number alone would not tell.
    SCOPED_TRACE(c.what);
    // The load goes into the fixture's world, which is shared by all rows and not reset between
    // them.
    std::vector<std::string> loaded = lines(load(c.text, "bad.json").errors);
    EXPECT_EQ(c.errors, loaded);
    // The checker says the same, with no world at all.
    EXPECT_EQ(c.errors, lines(CheckSceneText(c.text, "bad.json")));
    // Since the world is shared, the count must still be zero after each row. Objects left by one
    // row would also show up in the rows after it, so look at the first failing label.
    EXPECT_EQ(0u, world.objectCount());
  }
}

// One load has to go on past each mistake and collect them all. The text puts errors on two
// objects and at several depths: a plain object key, a component field, a field inside a record,
// an unknown component type, an id, a vector element and a reference.
TEST_F(BrokenData, EveryErrorIsReportedInFileOrder) {
  std::vector<std::string> errors = lines(load(R"({ "objects": [
    { "id": "a", "layer": -1,
      "components": [ { "type": "Walker", "Angle": true, "Temper": "Grumpy", "Walk": { "Speed": "fast" } },
                      { "type": "Nope" } ] },
    { "id": "a", "position": [0, "up", 0],
      "components": [ { "type": "Walker", "Friend": { "ref": "ghost" }, "Sound": "sounds/step.json" } ] } ] })", "many.json").errors);
  // The order is part of the check. An unknown component does not end the pass, as the second
  // object is still examined, and its duplicate id does not hide the errors in its position and
  // Friend. A vector element is addressed by index, so "up" in [0, "up", 0] is /position/1.
  EXPECT_EQ((std::vector<std::string>{
                "many.json: /objects/0/layer: a layer is 0..31, got -1 (line 2)",
                "many.json: /objects/0/components/0/Angle: wrong type: expected a number, got a boolean (line 3)",
                "many.json: /objects/0/components/0/Temper: bad enum name 'Grumpy' for Mood (one of Calm, Angry) (line 3)",
                "many.json: /objects/0/components/0/Walk/Speed: wrong type: expected a number, got a string (line 3)",
                "many.json: /objects/0/components/1/type: unknown component 'Nope' (line 4)",
                "many.json: /objects/1/id: duplicate id 'a' (also at /objects/0/id) (line 5)",
                "many.json: /objects/1/position/1: wrong type: expected a number, got a string (line 5)",
                "many.json: /objects/1/components/0/Friend: dangling reference: no object with id 'ghost' in many.json (line 6)",
            }),
            errors);
}

// Covers the harder half of refusing a scene: the world already has content, and most of the
// refused text is valid. Nothing of the valid part may appear, and nothing of the earlier content
// may change.
TEST_F(BrokenData, ARefusedSceneLeavesNothingBehind) {
  // Starts from a world with one object, so that the comparison can also show a refused load
  // removing or altering what was there, which an empty world could not.
  ASSERT_TRUE(load(R"({ "objects": [ { "name": "Kept" } ] })").ok());
  // The baselines are taken after the good load and before the bad one. Moving either line past
  // the second load would make the comparison meaningless.
  size_t objects = world.objectCount();
  // The handle count is asked for without naming a world, so it is compared with a baseline and
  // not with a fixed number. It covers leftovers that the world's object count might not include.
  size_t handles = Handles::LiveCount();
  nlohmann::json before = DumpWorld(world);

  // Valid objects, a valid template and a valid prefab instance first; one bad field at the very end.
  SceneLoadResult result = load(R"({ "objects": [
    { "name": "A", "components": [ { "type": "Walker", "Spawn": { "asset": "prefabs/enemy.json" } } ] },
    { "prefab": "prefabs/enemy.json", "id": "e" },
    { "name": "B", "components": [ { "type": "Marker", "Value": "x" } ] } ] })");
  // Exactly one error, from the string given to the number field Value in the last object. More
  // than one would mean that the earlier objects were not valid, and the checks below would no
  // longer prove that valid parts are dropped too.
  ASSERT_EQ(1u, result.errors.size());
  EXPECT_TRUE(result.roots.empty());
  // One step gives anything the refused load might have queued a chance to show itself before the
  // counts are compared. It also advances the clock, which is why the time fields are removed from
  // the dumps further down.
  world.step();
  EXPECT_EQ(objects, world.objectCount());
  EXPECT_EQ(handles, Handles::LiveCount());
  // The first object's Spawn names prefabs/enemy.json, which is a valid template. It must not stay
  // registered when the scene around it is refused.
  EXPECT_EQ(0u, world.service<AssetRegistry>().size());
  // Walkers were due on A, on the prefab instance and in the template, and SetUp zeroed the
  // counter. The kept scene has no Walker, so any count here would come from the refused one.
  EXPECT_EQ(0, Walker::awakes);
  nlohmann::json after = DumpWorld(world);
  // These three values move with the step above and would differ even if nothing else did. They
  // are taken out of both dumps, so that all the remaining content can be compared exactly.
  before.erase("frame"), after.erase("frame");
  before.erase("time"), after.erase("time");
  before.erase("realtime"), after.erase("realtime");
  EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace lb::scene_test
