// Loading scenes: every value kind from data and back through the dump, prefab instances with overrides, and
// references to objects, child paths, components and template objects.
#include "platform/core/log.hpp"
#include "platform/scene/asset_registry.hpp"
#include "platform/scene/dump.hpp"
#include "platform/scene/value_io.hpp"
#include "scene_fixture.hpp"

#include <cmath>

namespace lb::scene_test {
namespace {

using nlohmann::json;

// Finds an object by its path in the dump, or gives null. The result points into the dump passed
// in, so that json must outlive it and must not be changed while the pointer is in use.
const json* DumpedObject(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

// Buddy names "pal" before that object appears, and hero refers to its own child, which is listed
// after the components, so references cannot be resolved while reading straight through. Walk sets
// only Speed and the first Route entry has no Offset, which leaves defaults to be seen in the
// dump. Temper is given once by name and once as 2.
const char* kEveryKind = R"({
  "scene": "RoundTrip",   // comments are allowed
  "objects": [
    { "id": "hero", "name": "Hero", "tag": "Player", "layer": 8,
      "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "components": [
        { "type": "Walker", "Flag": true, "Count": 7, "Angle": 12.5, "Title": "hero", "Size": [3, 4],
          "Offset": [1, 0, -1], "Tint": [0.1, 0.2, 0.3, 0.4], "Facing": [0, 90, 0], "Temper": "Angry",
          "Walk": { "Speed": 6 },
          "Route": [ { "Label": "a", "Target": { "ref": "hero/Sword" } }, { "Label": "b", "Offset": [1, 1] } ],
          "Weights": [1, 2, 3], "Friend": { "ref": "hero/Sword" }, "Buddy": { "ref": "pal" },
          "Sound": "sounds/step.json" } ],
      "children": [
        { "name": "Sword", "position": [0, 1, 0], "active": false,
          "components": [ { "type": "Marker", "Value": 4, "enabled": false } ] } ] },
    /* enums by number too */
    { "id": "pal", "name": "Pal", "components": [ { "type": "Walker", "Temper": 2 } ] }
  ] })";

TEST_F(SceneTest, EveryValueKindLoadsAndDumpsBack) {
  // The file has to exist before the load: a missing asset is an error, and one error refuses the
  // whole scene.
  write("sounds/step.json", "{}");
  SceneLoadResult result = load(kEveryKind);
  ASSERT_TRUE(result.ok()) << testing::PrintToString(lines(result.errors));
  EXPECT_EQ("RoundTrip", result.sceneName);
  ASSERT_EQ(2u, result.roots.size());

  // Kept in a variable for the rest of the test because the three pointers below lead into it.
  json dump = DumpWorld(world);
  const json* hero = DumpedObject(dump, "Hero");
  const json* sword = DumpedObject(dump, "Hero/Sword");
  const json* pal = DumpedObject(dump, "Pal");
  ASSERT_TRUE(hero && sword && pal) << dump.dump(2);

  EXPECT_EQ("hero", (*hero)["id"]);
  EXPECT_EQ(8, (*hero)["layer"]);
  EXPECT_EQ("Player", (*hero)["tag"]);
  EXPECT_EQ(json({1, 2, 3}), (*hero)["position"]);
  EXPECT_EQ(json({2, 2, 2}), (*hero)["scale"]);
  // The angle gets a tolerance, unlike position and scale, because it is compared after conversion
  // to euler degrees.
  EXPECT_NEAR(90.0, (*hero)["euler"][1].get<double>(), 1e-3);
  // The child's world position: parent position + parent rotation and scale applied to (0, 1, 0).
  EXPECT_NEAR(1.0, (*sword)["position"][0].get<double>(), 1e-5);
  // The offset (0, 1, 0) lies on the axis of the 90 degree turn, so only scale and parent position
  // act on it: 2 + 2 * 1 = 4. X and z stay at the parent's 1 and 3.
  EXPECT_NEAR(4.0, (*sword)["position"][1].get<double>(), 1e-5);
  EXPECT_NEAR(3.0, (*sword)["position"][2].get<double>(), 1e-5);
  EXPECT_EQ(false, (*sword)["activeSelf"]);
  EXPECT_EQ(false, (*sword)["activeInHierarchy"]);
  EXPECT_EQ(json::parse(R"([{ "type": "Marker", "enabled": false, "fields": { "Value": 4 }, "state": {} }])"),
            (*sword)["components"]);

  // A copy, so that Facing can be erased below without touching the dump.
  json heroWalker = (*hero)["components"][0];
  EXPECT_EQ("Walker", heroWalker["type"]);
  EXPECT_EQ(true, heroWalker["enabled"]);
  json facing = heroWalker["fields"]["Facing"];
  // The data gives Facing as euler degrees and the dump as a quaternion. A turn of 90 degrees
  // about y has sin 45 at index 1 and cos 45 at index 3, both sqrt(0.5), about 0.7071.
  EXPECT_NEAR(std::sqrt(0.5), facing[1].get<double>(), 1e-6);
  EXPECT_NEAR(std::sqrt(0.5), facing[3].get<double>(), 1e-6);
  // Its values were just checked with a tolerance; the rest of the fields can be compared exactly.
  heroWalker["fields"].erase("Facing");
  // Besides the values from the data, this shows what fills the gaps: Steps 2 and Axis [0, 1, 0]
  // in Walk, Offset [0, 0] in the first waypoint, and null for the second waypoint's Target and
  // for Spawn. References come out as object paths, not as the ids used in the scene text.
  EXPECT_EQ(json::parse(R"({
      "Flag": true, "Count": 7, "Angle": 12.5, "Title": "hero", "Size": [3, 4], "Offset": [1, 0, -1],
      "Tint": [0.1, 0.2, 0.3, 0.4], "Temper": "Angry", "Walk": { "Speed": 6, "Steps": 2, "Axis": [0, 1, 0] },
      "Route": [ { "Label": "a", "Target": { "object": "Hero/Sword" }, "Offset": [0, 0] },
                 { "Label": "b", "Target": null, "Offset": [1, 1] } ],
      "Weights": [1, 2, 3], "Friend": { "object": "Hero/Sword" }, "Buddy": { "object": "Pal", "component": "Walker" },
      "Sound": "sounds/step.json", "Spawn": null })"),
            heroWalker["fields"]);
  // References were resolved before Awake, which ran parent first in file order.
  EXPECT_EQ(json::parse(R"({ "_sawFriend": true, "_awakeOrder": 1 })"), heroWalker["state"]);

  // Unset fields keep their construction defaults.
  json palFields = (*pal)["components"][0]["fields"];
  EXPECT_EQ("Angry", palFields["Temper"]);
  EXPECT_EQ(90, palFields["Angle"]);
  EXPECT_EQ("walker", palFields["Title"]);
  // The default list has one element, while hero's came out as exactly [1, 2, 3], so a list from
  // data replaces the default and is not added to it.
  EXPECT_EQ(json({0.5}), palFields["Weights"]);
  EXPECT_EQ(2, (*pal)["components"][0]["state"]["_awakeOrder"]);

  // What the dump writes reads back to the same value, for every kind without references.
  std::vector<DataError> errors;
  ValueReader reader(errors);
  // The json is passed to read() separately, so this file needs only a name, with no text.
  DataFile source{"dump", "", {}, true};
  for (const json* fields : {&heroWalker["fields"], &palFields}) {
    // A new component for each set of fields, made by the factory outside any world, so values
    // read from hero cannot pass for pal's.
    std::unique_ptr<Component> fresh = ComponentRegistry::Find("Walker")->factory();
    for (const FieldInfo& f : fresh->componentType().fields) {
      // References are dumped as { "object": path }, which is not a form the reader takes (it
      // wants ref or asset), so fields holding them are left out. The contains() test skips hero's
      // erased Facing; pal's is still read back.
      if (f.name == "Friend" || f.name == "Buddy" || f.name == "Route" || !fields->contains(f.name)) continue;
      SCOPED_TRACE(f.name);
      // The address of the field inside the fresh component. read() fills it and WriteValue()
      // reads the same memory, with f.type telling both what is stored there.
      void* value = f.get(static_cast<void*>(fresh.get()));
      EXPECT_TRUE(reader.read(source, (*fields)[f.name], *f.type, value, "/" + f.name));
      EXPECT_EQ((*fields)[f.name], WriteValue(*f.type, value));
    }
  }
  EXPECT_TRUE(errors.empty()) << testing::PrintToString(lines(errors));
}

TEST_F(SceneTest, DumpHasTheWorldsHeaderAndWritesToAFile) {
  ASSERT_TRUE(load(R"({ "objects": [ { "name": "A" } ] })").ok());
  // The scene text has no "scene" key, so the name expected in the header is set by hand.
  world.setSceneName("Test");
  world.step(3);
  json dump = DumpWorld(world);
  EXPECT_EQ(3, dump["frame"]);
  // Three steps of 1/60 second make 0.05 seconds. With a time scale of 1, time and realtime agree.
  EXPECT_NEAR(3 / 60.0, dump["time"].get<double>(), 1e-6);
  EXPECT_NEAR(3 / 60.0, dump["realtime"].get<double>(), 1e-9);
  EXPECT_EQ(1, dump["timeScale"]);
  EXPECT_EQ("Test", dump["scene"]);
  EXPECT_EQ(1u, dump["objects"].size());

  std::filesystem::path file = root() / "dump.json";
  ASSERT_TRUE(WriteDump(world, file));
  std::string text;
  ASSERT_TRUE(Assets::readFile(file, text));
  // The world has not stepped since the first dump, so the file must hold the same content.
  EXPECT_EQ(dump, json::parse(text));
}

TEST_F(SceneTest, PrefabInstancesTakeOverridesAndKeepTheirOwnIds) {
  // Friend refers to "hand" by the prefab's own id, which each instance has to resolve within its
  // own copy.
  write("prefabs/enemy.json", R"({ "objects": [
    { "id": "root", "name": "Enemy", "tag": "Enemy", "layer": 8,
      "components": [ { "type": "Walker", "Angle": 10, "Walk": { "Speed": 4 }, "Friend": { "ref": "hand" } } ],
      "children": [ { "name": "Armature", "children": [
        { "id": "hand", "name": "Hand", "components": [ { "type": "Marker", "Value": 1 } ] } ] } ] } ] })");
  // An override key is a component type, preceded by child names if it lies deeper:
  // Armature/Hand/Marker is the Marker on Hand. The watcher uses the instance's id followed by
  // child names, since the prefab's id "hand" is not visible from the scene.
  SceneLoadResult result = load(R"({ "objects": [
    { "prefab": "prefabs/enemy.json", "id": "e1", "position": [5, 0, 0],
      "set": { "Walker": { "Angle": 45, "Walk": { "Steps": 7 } }, "Armature/Hand/Marker": { "Value": 3 } } },
    { "prefab": "prefabs/enemy.json", "name": "Enemy2", "id": "e2", "components": [ { "type": "Marker" } ] },
    { "name": "Watcher",
      "components": [ { "type": "Walker", "Friend": { "ref": "e1/Armature/Hand" }, "Buddy": { "ref": "e2" } } ] } ] })");
  ASSERT_TRUE(result.ok()) << testing::PrintToString(lines(result.errors));

  Walker* e1 = ComponentAt<Walker>(world, "Enemy");
  // The second instance is renamed in the scene. With the prefab's name on both roots, the lookup
  // would stop at the first one.
  Walker* e2 = ComponentAt<Walker>(world, "Enemy2");
  Walker* watcher = ComponentAt<Walker>(world, "Watcher");
  ASSERT_TRUE(e1 && e2 && watcher);
  GameObject& hand1 = ComponentAt<Marker>(world, "Enemy/Armature/Hand")->gameObject();
  GameObject& hand2 = ComponentAt<Marker>(world, "Enemy2/Armature/Hand")->gameObject();

  EXPECT_EQ(45, e1->Angle);
  EXPECT_EQ(4, e1->Walk.Speed);  // an override of one record field keeps the prefab's others
  EXPECT_EQ(7, e1->Walk.Steps);
  EXPECT_EQ(3, hand1.GetComponent<Marker>()->Value);
  EXPECT_EQ(Vec3(5, 0, 0), e1->transform().position());
  // The instance's id takes the place of the prefab's "root", while tag and layer, which the
  // instance does not give, come from the prefab.
  EXPECT_EQ("e1", e1->gameObject().dataId());
  EXPECT_EQ("Enemy", e1->gameObject().tag());
  EXPECT_EQ(8, e1->gameObject().layer());

  EXPECT_EQ(10, e2->Angle);  // no overrides: the prefab's values
  // Neither the prefab nor the instance sets Steps, so this is the default, and e1's override of 7
  // has not leaked into the second instance.
  EXPECT_EQ(2, e2->Walk.Steps);
  EXPECT_EQ(1, hand2.GetComponent<Marker>()->Value);
  EXPECT_EQ(2u, e2->gameObject().components().size());  // the instance's own extra component

  // Each instance's references point into its own copy; the scene reaches inside through the instance id.
  EXPECT_EQ(&hand1, e1->Friend.get());
  EXPECT_EQ(&hand2, e2->Friend.get());
  EXPECT_EQ(&hand1, watcher->Friend.get());
  EXPECT_EQ(e2, watcher->Buddy.get());
}

TEST_F(SceneTest, ReferencesReachObjectsChildrenComponentsAndTemplates) {
  // The template refers to its own child, so that the test can follow this reference both in the
  // template and in a clone.
  write("prefabs/dust.json", R"({ "objects": [ { "name": "Dust",
      "components": [ { "type": "Walker", "Angle": 7, "Friend": { "ref": "puff" } } ],
      "children": [ { "id": "puff", "name": "Puff" } ] } ] })");
  // A and B refer to each other, so no creation order would let each reference find a finished
  // object. The second Spawn spells the same path with a leading ./ and has to end at the same
  // template.
  SceneLoadResult result = load(R"({ "objects": [
    { "id": "a", "name": "A", "components": [
        { "type": "Walker", "Spawn": { "asset": "prefabs/dust.json" }, "Buddy": { "ref": "b", "component": "Walker" },
          "Route": [ { "Target": { "ref": "b/Child" } } ] } ] },
    { "id": "b", "name": "B", "components": [
        { "type": "Marker" },
        { "type": "Walker", "Spawn": { "asset": "./prefabs/dust.json" }, "Friend": { "ref": "a" }, "Buddy": { "ref": "a" } } ],
      "children": [ { "name": "Child" } ] } ] })");
  ASSERT_TRUE(result.ok()) << testing::PrintToString(lines(result.errors));
  Walker* a = ComponentAt<Walker>(world, "A");
  Walker* b = ComponentAt<Walker>(world, "B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b, a->Buddy.get());  // named component
  // No component is named here, so the type of the field decides. The reverse case, B, has a
  // Marker listed before its Walker, so taking the first component would be wrong there.
  EXPECT_EQ(a, b->Buddy.get());  // the field's own component type
  EXPECT_EQ(&a->gameObject(), b->Friend.get());
  ASSERT_EQ(1u, a->Route.size());
  EXPECT_EQ("Child", a->Route[0].Target->name());

  // Both fields name the one template: loaded once, kept inactive, never created.
  AssetRegistry& assets = world.service<AssetRegistry>();
  EXPECT_EQ(1u, assets.size());
  GameObject* dust = a->Spawn.get();
  ASSERT_TRUE(dust);
  EXPECT_EQ(dust, b->Spawn.get());
  EXPECT_EQ(dust, assets.Template("prefabs/dust.json"));
  EXPECT_EQ("prefabs/dust.json", assets.PathOf(*dust));
  // The template's own flag stays on although it is inactive in the hierarchy. A clone therefore
  // comes out active without being switched on, as the copy below shows.
  EXPECT_TRUE(dust->activeSelf());
  EXPECT_FALSE(dust->activeInHierarchy());
  Walker* dustWalker = dust->GetComponent<Walker>();
  EXPECT_FALSE(dustWalker->awoken());
  // Data and inner references are filled in although Awake has not run.
  EXPECT_EQ(7, dustWalker->Angle);
  EXPECT_EQ("Puff", dustWalker->Friend->name());
  // A reference to a template is written as its asset path, a form that scene data accepts as
  // well.
  EXPECT_EQ(json({{"asset", "prefabs/dust.json"}}), WriteValue(typeOf<Ref<GameObject>>(), &a->Spawn));
  EXPECT_EQ(nullptr, DumpedObject(DumpWorld(world), "Dust"));

  // Templates survive scene unloads; their clones are live, with references remapped into the copy.
  world.UnloadScene();
  // Has to stop the test on failure, since Clone() below dereferences dust. The pointers a and b
  // belong to the unloaded scene and are not used from here on.
  ASSERT_EQ(dust, assets.Template("prefabs/dust.json"));
  GameObject* copy = world.Clone(*dust);
  EXPECT_TRUE(copy->activeInHierarchy());
  Walker* copyWalker = copy->GetComponent<Walker>();
  EXPECT_TRUE(copyWalker->awoken());
  // Compares with the child of the copy: had the reference not been remapped, it would still hold
  // the handle of the template's Puff.
  EXPECT_EQ(copy->transform().GetChild(0)->gameObject().handle(), copyWalker->Friend.id());
  json dump = DumpWorld(world);
  // Only the clone and its child are listed: A and B went with the scene, and the template itself
  // is not dumped.
  ASSERT_EQ(2u, dump["objects"].size()) << dump.dump(2);
  EXPECT_EQ("Dust", dump["objects"][0]["path"]);
  EXPECT_EQ("Dust/Puff", dump["objects"][1]["path"]);
}

TEST_F(SceneTest, TemplatesLoadedByCode) {
  write("prefabs/spark.json", R"({ "objects": [ { "name": "Spark", "components": [ { "type": "Marker", "Value": 9 } ] } ] })");
  // The key is misspelled on purpose, so that the file parses but fails validation.
  write("prefabs/broken.json", R"({ "objects": [ { "name": "Broken", "components": [ { "type": "Marker", "Valu": 9 } ] } ] })");
  AssetRegistry& assets = world.service<AssetRegistry>();
  GameObject* spark = assets.Instantiate("prefabs/spark.json", Vec3(1, 2, 3), kIdentity);
  ASSERT_TRUE(spark);
  EXPECT_TRUE(spark->activeInHierarchy());
  EXPECT_EQ(Vec3(1, 2, 3), spark->transform().position());
  EXPECT_EQ(9, spark->GetComponent<Marker>()->Value);

  // Has to exist before the failing calls, whose messages it collects.
  LogCapture log;
  // Code that asks for a template gets null on failure, and the details go to the log, in the same
  // format as a scene's errors.
  EXPECT_EQ(nullptr, assets.Template("prefabs/broken.json"));
  EXPECT_EQ(nullptr, assets.Instantiate("prefabs/missing.json"));
  EXPECT_TRUE(log.contains("prefabs/broken.json: /objects/0/components/0/Valu: unknown field 'Valu' of Marker (line 1)"));
  EXPECT_TRUE(log.contains("prefabs/missing.json: /: cannot read the file"));
  // Only the spark counts; neither failed path leaves an entry behind.
  EXPECT_EQ(1u, assets.size());
}

}  // namespace
}  // namespace lb::scene_test
