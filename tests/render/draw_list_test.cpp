#include "render_fixture.hpp"

#include "platform/render/blob_shadow.hpp"
#include "platform/render/environment.hpp"

#include <set>

namespace lb::test {
namespace {

class DrawListTest : public RenderFixture {
 protected:
  DrawListTest() { addCamera({0, 0, -10}); }
};

TEST_F(DrawListTest, SameMeshAndMaterialStateMakeOneBatchWhateverTheColour) {
  for (int i = 0; i < 10; ++i) addShape(MeshShape::Box, {i - 5.0f, 0, 0}, Material::Unlit({i / 10.0f, 0, 0, 1}));
  addShape(MeshShape::Box, {0, 1, 0});                                  // lit: its own batch
  addShape(MeshShape::Sphere, {0, 2, 0}, Material::Unlit(Color(1)));    // another mesh
  Material twoSided = Material::Unlit(Color(1));
  twoSided.twoSided = true;
  addShape(MeshShape::Box, {0, 3, 0}, twoSided);
  MeshRenderer* off = addShape(MeshShape::Box, {0, -1, 0});
  off->setEnabled(false);
  GameObject* bare = world.CreateObject("NoShape");
  bare->AddComponent<MeshFilter>();
  bare->AddComponent<MeshRenderer>();

  const DrawList& list = render().buildDrawList();
  ASSERT_EQ(list.opaque.size(), 4u);
  EXPECT_TRUE(list.transparent.empty());
  int total = 0;
  for (const DrawBatch& b : list.opaque) total += b.instanceCount;
  EXPECT_EQ(total, 13);
  // The ten unlit boxes share one batch and keep their own colours.
  const DrawBatch* ten = nullptr;
  for (const DrawBatch& b : list.opaque)
    if (b.instanceCount == 10) ten = &b;
  ASSERT_NE(ten, nullptr);
  std::set<float> reds;
  for (int i = 0; i < 10; ++i) reds.insert(list.instances[ten->firstInstance + i].color.r);
  EXPECT_EQ(reds.size(), 10u);
}

TEST_F(DrawListTest, TransparentGoesFarToNearAndOffscreenIsCulled) {
  Material glass = Material::Unlit({1, 1, 1, 0.5f});
  addShape(MeshShape::Sphere, {0, 0, 5}, glass);
  addShape(MeshShape::Box, {0, 0, 12}, glass);
  addShape(MeshShape::Sphere, {0, 0, 20}, glass);
  addShape(MeshShape::Sphere, {1, 0, 19}, glass);  // next in depth after the far one: drawn in its batch
  addShape(MeshShape::Box, {0, 0, -20});           // behind the camera
  addShape(MeshShape::Box, {500, 0, 10});          // far off to the side

  const DrawList& list = render().buildDrawList();
  EXPECT_EQ(list.culled, 2);
  EXPECT_TRUE(list.opaque.empty());
  ASSERT_EQ(list.transparent.size(), 3u);
  EXPECT_EQ(list.transparent[0].instanceCount, 2);
  EXPECT_FLOAT_EQ(list.instances[list.transparent[0].firstInstance].model[3].z, 20);
  EXPECT_FLOAT_EQ(list.instances[list.transparent[0].firstInstance + 1].model[3].z, 19);
  EXPECT_FLOAT_EQ(list.instances[list.transparent[1].firstInstance].model[3].z, 12);
  EXPECT_FLOAT_EQ(list.instances[list.transparent[2].firstInstance].model[3].z, 5);
}

TEST_F(DrawListTest, BlobShadowsLieOnTheGroundAndFadeWithHeight) {
  auto shadowAt = [&](Vec3 position) {
    GameObject* o = world.CreateObject("Hero");
    o->transform().setPosition(position);
    return o->AddComponent<BlobShadow>();
  };
  BlobShadow* standing = shadowAt({0, 0, 0});
  BlobShadow* jumping = shadowAt({2, 3, 0});
  shadowAt({4, 3, 0})->setEnabled(false);
  render().setSunShadows(false);  // blob shadows alone, at their own opacity

  // Without a probe the disc lies at the object's own height, fully dark.
  const DrawList& flat = render().buildDrawList();
  ASSERT_EQ(flat.shadows.size(), 2u);
  EXPECT_NEAR(flat.shadows[1].model[3].y, 3.02f, 1e-4f);
  EXPECT_FLOAT_EQ(flat.shadows[1].color.a, jumping->opacity);

  // With a probe (ground at y = 0 for x < 3, none beyond) the jumper's disc drops to the ground, fainter.
  render().setGroundProbe([](Vec3 origin, float maxDistance, Vec3& point, Vec3& normal) {
    if (origin.x > 3 || origin.y > maxDistance) return false;
    point = {origin.x, 0, origin.z};
    normal = kUp;
    return true;
  });
  shadowAt({5, 1, 0});  // over no ground: no shadow
  const DrawList& list = render().buildDrawList();
  ASSERT_EQ(list.shadows.size(), 2u);
  EXPECT_NEAR(list.shadows[0].model[3].y, 0.02f, 1e-4f);
  EXPECT_FLOAT_EQ(list.shadows[0].color.a, standing->opacity);
  EXPECT_NEAR(list.shadows[1].model[3].y, 0.02f, 1e-4f);
  EXPECT_NEAR(list.shadows[1].color.a, jumping->opacity * (1 - 3 / jumping->maxHeight), 1e-5f);
  EXPECT_FLOAT_EQ(list.shadows[0].model[0].x, standing->radius);
  EXPECT_LT(list.shadows[1].model[0].x, list.shadows[0].model[0].x);  // smaller higher up

  // Beside sun shadows they stay as a faint contact mark.
  render().setSunShadows(true);
  EXPECT_FLOAT_EQ(render().buildDrawList().shadows[0].color.a,
                  standing->opacity * render().environment().sunBlobOpacity);
}

TEST_F(DrawListTest, NothingIsDrawnWithoutAMainCamera) {
  addShape(MeshShape::Box, {0, 0, 0});
  Camera::main()->gameObject().setTag("Untagged");
  EXPECT_TRUE(render().buildDrawList().instances.empty());
}

}  // namespace
}  // namespace lb::test
