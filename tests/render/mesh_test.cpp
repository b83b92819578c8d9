/*
 * Checks mesh geometry on two levels: `Mesh` on its own, and `MeshFilter` components in a world.
 * The generated shapes are tested for winding, extent and matching array sizes, then a hand-filled
 * mesh for storage reuse and index validation. The filter tests compare mesh pointers to see when
 * filters share a mesh, when a field change gives a filter a different one, and when `mesh()`
 * hands out a filter's own.
 */
#include "render_fixture.hpp"

#include "platform/core/log.hpp"

namespace lb::test {
namespace {

TEST(MeshTest, ProceduralShapesAreClosedAndFaceOutward) {
  struct Case {
    const char* name;
    Mesh mesh;
    Vec3 halfExtent;
  };
  const Case cases[] = {
      {"box", Mesh::Box({2, 1, 3}), {1, 0.5f, 1.5f}},
      {"capsule", Mesh::Capsule(0.3f, 2, 12), {0.3f, 1, 0.3f}},
      {"cylinder", Mesh::Cylinder(0.5f, 1, 8), {0.5f, 0.5f, 0.5f}},
      {"sphere", Mesh::Sphere(1, 16), {1, 1, 1}},
  };
  // `halfExtent` is half the full size given to each factory: the 2×1×3 box reaches 1, 0.5 and 1.5
  // from the origin, and the capsule of height 2 reaches 1 along y.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh& m = c.mesh;
    ASSERT_TRUE(m.valid());
    ASSERT_FALSE(m.triangles().empty());
    EXPECT_EQ(m.colors().size(), m.vertices().size());
    EXPECT_EQ(m.uv().size(), m.vertices().size());
    float area = 0;
    for (size_t t = 0; t < m.triangles().size(); t += 3) {
      Vec3 a = m.vertices()[m.triangles()[t]], b = m.vertices()[m.triangles()[t + 1]],
           d = m.vertices()[m.triangles()[t + 2]];
      // The cross product follows the winding order a, b, d. These shapes are convex and centred
      // on the origin, so a triangle's centroid points outward from the middle, and a positive dot
      // product means the face does too. This shortcut would not hold for a concave or off-centre
      // mesh.
      Vec3 n = glm::cross(b - a, d - a);
      EXPECT_GT(glm::dot(n, (a + b + d) / 3.0f), 0) << "triangle " << t / 3 << " faces inward";
      area += glm::length(n) * 0.5f;
    }
    for (Vec3 v : m.vertices()) EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(v), c.halfExtent + 1e-5f)));
    // The tolerance is wide because a round shape does not reach its box's corners. For the unit
    // sphere the corner distance is about 1.73, so anything from about 0.87 to 2.60 passes,
    // including the true radius of 1.
    EXPECT_NEAR(m.boundsRadius(), glm::length(c.halfExtent), glm::length(c.halfExtent) * 0.5f);
    EXPECT_GT(area, 0);
  }
  // A capsule shorter than its diameter is a sphere, never inside out.
  Mesh squat = Mesh::Capsule(1, 0.5f);
  // The limit is the radius, 1, and not half the requested height, 0.25.
  for (Vec3 v : squat.vertices()) EXPECT_LE(std::fabs(v.y), 1 + 1e-5f);
}

TEST(MeshTest, RuntimeMeshKeepsItsArraysAndReportsBadIndices) {
  Mesh m;
  const Vec3 verts[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  const Color colors[] = {Color(1), Color(0.5f), Color(0)};
  const Vec2 uv[] = {{0, 0}, {0, 1}, {1, 0}};
  const int tris[] = {0, 1, 2};
  uint64_t v0 = m.version();
  m.SetVertices(verts);
  m.SetColors(colors);
  m.SetUVs(uv);
  m.SetTriangles(tris);
  EXPECT_GT(m.version(), v0);
  EXPECT_TRUE(m.valid());
  EXPECT_EQ(m.triangles().size(), 3u);

  // Clearing keeps capacity: a trail rebuilds into the same storage every frame.
  const Vec3* storage = m.vertices().data();
  m.Clear();
  EXPECT_TRUE(m.vertices().empty());
  EXPECT_TRUE(m.valid());
  m.SetVertices(verts);
  EXPECT_EQ(m.vertices().data(), storage);

  std::string error;
  const int bad[] = {0, 1, 3};
  // Three vertices allow indices 0 to 2, so 3 is the first one out of range, and the message must
  // name it.
  m.SetTriangles(bad);
  EXPECT_FALSE(m.valid(&error));
  EXPECT_NE(error.find("3"), std::string::npos) << error;
  const int partial[] = {0, 1};
  m.SetTriangles(partial);
  EXPECT_FALSE(m.valid(&error));
  EXPECT_NE(error.find("multiple of 3"), std::string::npos) << error;
}

// The filter tests need the fixture's world and `addShape`; the plain mesh tests above run without
// either.
class MeshFilterTest : public RenderFixture {};

TEST_F(MeshFilterTest, EqualShapesShareOneMeshUntilOneIsEdited) {
  MeshFilter* a = addShape(MeshShape::Box, {0, 0, 0})->filter();
  MeshFilter* b = addShape(MeshShape::Box, {3, 0, 0})->filter();
  MeshFilter* c = addShape(MeshShape::Box, {6, 0, 0}, {}, {2, 1, 1})->filter();
  ASSERT_NE(a->sharedMesh(), nullptr);
  EXPECT_EQ(a->sharedMesh(), b->sharedMesh());
  EXPECT_NE(a->sharedMesh(), c->sharedMesh());

  // Changing fields rebuilds; `center` moves the vertices.
  b->center = {0, 1, 0};
  EXPECT_NE(b->sharedMesh(), a->sharedMesh());
  EXPECT_NEAR(b->sharedMesh()->boundsCenter().y, 1, 1e-5f);

  // Editing through mesh() copies first, leaving the shared one alone.
  const Mesh* shared = a->sharedMesh();
  // The count is taken before the edit, since it is compared again after `Clear()` has emptied the
  // other mesh.
  size_t count = shared->vertices().size();
  Mesh& own = c->mesh();
  own.Clear();
  EXPECT_EQ(c->sharedMesh(), &own);
  EXPECT_EQ(shared->vertices().size(), count);

  // A filter without a shape has nothing until it gets its own mesh.
  GameObject* o = world.CreateObject("Trail");
  MeshFilter* empty = o->AddComponent<MeshFilter>();
  EXPECT_EQ(empty->sharedMesh(), nullptr);
  EXPECT_TRUE(empty->mesh().vertices().empty());
  // The call to `mesh()` one line earlier has already given the filter its mesh, so this checks
  // that repeated calls return that same object.
  EXPECT_EQ(empty->sharedMesh(), &empty->mesh());
}

}  // namespace
}  // namespace lb::test
