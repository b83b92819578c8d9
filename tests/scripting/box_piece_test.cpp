// Box pieces: an instance of a shipped sized piece sets only its Size, and both the collider (in the physics world
// at that size before the first step) and the drawn box take it; a wall's mesh stands back from the collider's
// front face, the backs flush. The size is applied as the piece loads, so an inactive level's pieces have it too.

#include "scene_world.hpp"

#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/scene/scene_loader.hpp"
#include "scripting/box_piece.hpp"

#include <algorithm>

namespace lb::test {
namespace {

std::string vec(Vec3 v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

struct BoxPieces : SceneWorld {
  /// Loads one object (JSON) as a scene; the test fails when it is refused.
  GameObject* load(const std::string& object) {
    SceneLoadResult result = LoadSceneText(world, "{ \"objects\": [ " + object + " ] }", "pieces.json");
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.errors.front().text());
    return result.ok() ? result.roots.front() : nullptr;
  }
  /// Where a ray from `from` along `direction` first enters a solid, or NaNs.
  Vec3 hit(Vec3 from, Vec3 direction) {
    RaycastHit h;
    return world.service<PhysicsWorld>().RaycastClosest(from, direction, 100, h) ? h.point : Vec3(NAN);
  }
};

TEST_F(BoxPieces, ColliderAndMeshTakeTheInstancesSizeAndTheWallsMeshStandsBack) {
  const struct {
    const char* prefab;
    Vec3 size;
    float setBack;  // expected: the mesh's front face this far behind the collider's
  } cases[] = {
      {"prefabs/pieces/ruins/ground.json", {21, 8, 4}, 0},
      {"prefabs/pieces/fortress/ground.json", {4, 10.5, 25}, 0},
      {"prefabs/pieces/fortress/stone.json", {3.5, 0.6, 4}, 0},
      {"prefabs/pieces/ruins/wall.json", {1, 20, 4}, 1.4f},
      {"prefabs/pieces/wall.json", {6, 26, 4}, 1.4f},
  };
  const Vec3 at(30, -4, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefab);
    GameObject* piece = load(std::string("{ \"prefab\": \"") + c.prefab + "\", \"position\": " + vec(at) +
                             ", \"set\": { \"BoxPiece\": { \"Size\": " + vec(c.size) + " } } }");
    ASSERT_TRUE(piece);
    // Before any step: the collider entered the physics world at its size.
    EXPECT_NEAR(hit(at + Vec3(0, 50, 0), -kUp).y, at.y + c.size.y / 2, 1e-3f) << "top";
    EXPECT_NEAR(hit(at + Vec3(c.size.x, 0, 0) * 2.0f, -kRight).x, at.x + c.size.x / 2, 1e-3f) << "right face";
    EXPECT_NEAR(hit(at - Vec3(0, 0, 50), kForward).z, at.z - c.size.z / 2, 1e-3f) << "front face";

    const std::vector<Vec3>& v = piece->GetComponent<MeshFilter>()->sharedMesh()->vertices();
    auto [zLow, zHigh] = std::minmax_element(v.begin(), v.end(), [](Vec3 a, Vec3 b) { return a.z < b.z; });
    auto [yLow, yHigh] = std::minmax_element(v.begin(), v.end(), [](Vec3 a, Vec3 b) { return a.y < b.y; });
    EXPECT_NEAR(zLow->z, -c.size.z / 2 + c.setBack, 1e-4f) << "the mesh's front face";
    EXPECT_NEAR(zHigh->z, c.size.z / 2, 1e-4f) << "backs flush";
    EXPECT_NEAR(yHigh->y - yLow->y, c.size.y, 1e-4f);
    world.Destroy(piece);
    world.step();
  }
}

TEST_F(BoxPieces, AnInactivePieceIsSizedAsItLoadsWhereverItsBoxPieceStands) {
  GameObject* piece = load(R"({ "name": "Shelf", "active": false, "position": [0, 5, 0], "components": [
      { "type": "BoxCollider", "size": [2, 2, 2] }, { "type": "MeshFilter", "shape": "Box" }, { "type": "MeshRenderer" },
      { "type": "BoxPiece", "Size": [5, 0.6, 4], "SetBack": 9 } ] })");
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->GetComponent<BoxCollider>()->size, Vec3(5, 0.6f, 4)) << "sized before it ever woke";
  EXPECT_EQ(piece->GetComponent<MeshFilter>()->size, Vec3(5, 0.6f, 0)) << "a set-back beyond the depth stops there";
  EXPECT_EQ(piece->GetComponent<MeshFilter>()->center, Vec3(0, 0, 2));
  piece->SetActive(true);
  EXPECT_NEAR(hit(Vec3(2.4f, 20, 0), -kUp).y, 5.3f, 1e-3f);
}

}  // namespace
}  // namespace lb::test
