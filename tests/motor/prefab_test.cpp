// The test character prefab loads from data, passes the checker and shows its motor state in the dump; a character
// missing a companion is reported by name and stands still instead of crashing.

#include "characters/character_health.hpp"
#include "characters/character_inventory.hpp"
#include "characters/companions.hpp"
#include "motor/motor_fixture.hpp"
#include "platform/scene/dump.hpp"
#include "platform/scene/scene_loader.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {

// The same text goes through the checker and the loader, then the loaded values are followed into
// the dump. The object is looked up by the prefab's own name, as the scene gives only an id.
TEST(TestCharacterPrefab, LoadsChecksAndDumpsItsState) {
  const char* scene = R"({ "objects": [
      { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [20, 1, 20] } ] },
      { "prefab": "prefabs/test_character.json", "id": "c", "position": [1, 0, 0],
        "set": { "CharacterMotor": { "Angle": 180, "Walk": { "Speed": 6 } } } } ] })";
  EXPECT_TRUE(CheckSceneText(scene, "yard.json").empty());
  World world;
  SceneLoadResult result = LoadSceneText(world, scene, "yard.json");
  // The streamed message is evaluated only on failure, so front() is not called on an empty error
  // list.
  ASSERT_TRUE(result.ok()) << result.errors.front().message;
  GameObject* character = world.Find("TestCharacter");
  ASSERT_NE(character, nullptr);
  auto* motor = character->GetComponent<CharacterMotor>();
  ASSERT_NE(motor, nullptr);
  EXPECT_TRUE(motor->hasCompanions());
  EXPECT_NE(character->GetComponent<CharacterHealth>(), nullptr);
  EXPECT_NE(character->GetComponent<CharacterInventory>(), nullptr);
  EXPECT_EQ(motor->Walk.Speed, 6);
  EXPECT_EQ(motor->Walk.Acceleration, 10);  // unset fields keep their defaults
  // Grounding and registration are results of running frames, so the state checked below needs
  // these steps. The floor's top is at -0.5 + 0.5 = 0, right at the character's feet.
  world.step(10);

  nlohmann::json dump = DumpWorld(world);
  // This points into the dump, so the dump must not be changed while it is in use. It stays null
  // if the object or the component is absent.
  const nlohmann::json* entry = nullptr;
  for (const auto& o : dump["objects"])
    if (o["path"] == "TestCharacter")
      for (const auto& c : o["components"])
        if (c["type"] == "CharacterMotor") entry = &c;
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ((*entry)["fields"]["Angle"], 180);
  EXPECT_EQ((*entry)["fields"]["Walk"]["Speed"], 6);
  EXPECT_EQ((*entry)["state"]["_isGrounded"], true);
  EXPECT_EQ((*entry)["state"]["_hasRegistered"], true);
  EXPECT_TRUE((*entry)["state"].contains("_turns"));
  EXPECT_FALSE((*entry)["state"].contains("_raycastHits"));  // scratch buffers stay out
}

TEST(TestCharacterPrefab, AMotorWithoutItsCompanionsIsRefusedInDataAndStandsStillInCode) {
  const char* scene = R"({ "objects": [
      { "name": "Broken", "components": [ { "type": "CapsuleCollider" }, { "type": "CharacterMotor" } ] } ] })";
  World world;
  // Two companions are missing but one error is expected, because they are gathered into a single
  // message.
  SceneLoadResult result = LoadSceneText(world, scene, "broken.json");
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors[0].text(),
            "broken.json: /objects/0/components/1: CharacterMotor on \"Broken\" needs a CapsuleCollider, a Rigidbody "
            "and an Animator (missing: Rigidbody, Animator) (line 2)");
  // A refused object must not stay behind half built.
  EXPECT_EQ(world.Find("Broken"), nullptr);

  // Made in code the same way, it says so once and does nothing.
  LogCapture log;
  GameObject* o = world.CreateObject("Broken");
  o->AddComponent<CapsuleCollider>();
  o->AddComponent<CharacterMotor>();
  // Several steps are run so that a message repeated on each step would raise the count above 1.
  world.step(5);
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("CharacterMotor on \"Broken\" needs a CapsuleCollider, a Rigidbody and an Animator"));
  // Check adds its findings to the caller's list, again as one entry for both missing parts.
  std::vector<std::string> errors;
  CharacterCompanions::Check(*o, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("(missing: Rigidbody, Animator)"), std::string::npos);
}

}  // namespace
}  // namespace lb
