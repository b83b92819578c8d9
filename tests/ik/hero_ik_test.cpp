// The hero prefab's chains as authored: hanging from a ledge, its hands take the grip points.

#include "motor/character_motor.hpp"
#include "motor/edge.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/scene_loader.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {

TEST(HeroIK, HangingFromALedgeTheHandsTakeTheGripPoints) {
  const char* scene = R"({ "objects": [
      { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [40, 1, 20] } ] },
      { "name": "Block", "position": [3, 1, 0], "components": [ { "type": "BoxCollider", "size": [4, 4, 4] } ] },
      { "name": "Ledge", "position": [0.65, 2.5, 0],
        "components": [ { "type": "BoxCollider", "size": [0.6, 1, 1.2], "isTrigger": true }, { "type": "Edge" } ] },
      { "prefab": "prefabs/hero.json", "position": [0.6, 4.5, 0] } ] })";
  World world;
  SceneLoadResult result = LoadSceneText(world, scene, "ledge.json");
  ASSERT_TRUE(result.ok()) << result.errors.front().text();
  auto* motor = world.Find("Hero")->GetComponent<CharacterMotor>();
  Edge* edge = world.Find("Ledge")->GetComponent<Edge>();
  ASSERT_TRUE(motor->IK.LeftHand && motor->IK.RightHand && motor->IK.Head);
  world.step(90);  // dropped past the lip, caught it and hung for a second
  ASSERT_TRUE(motor->IsHangingOnEdge());
  EXPECT_LT(Distance(motor->IK.LeftHand->transform().position(), edge->LeftPoint()), 0.05f);
  EXPECT_LT(Distance(motor->IK.RightHand->transform().position(), edge->RightPoint()), 0.05f);
}

}  // namespace
}  // namespace lb
