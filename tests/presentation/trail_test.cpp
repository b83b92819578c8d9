// The ribbon trail: samples ageing on real time, the strip mesh built from them, fading and materials.

#include "platform/core/world.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_service.hpp"
#include "presentation/trail.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {

struct TrailScene {
  World world;
  GameObject* object = world.CreateObject("Blade");
  Trail* trail = nullptr;
  MeshFilter* filter = nullptr;

  explicit TrailScene(bool withMesh = true) {
    world.makeCurrent();
    if (withMesh) {
      filter = object->AddComponent<MeshFilter>();
      object->AddComponent<MeshRenderer>();
    }
    trail = object->AddComponent<Trail>();
  }
  /// One frame of `seconds` real time, the object moved one unit along +X first.
  void move(double seconds = 0.25) {
    object->transform().Translate(Vec3(1, 0, 0));
    world.stepFrame(seconds);
  }
  const Mesh& mesh() { return *filter->sharedMesh(); }
};

TEST(TrailTest, SamplesAgeOnRealTimeAndExpireStrictlyAfterMaxTime) {
  TrailScene s;
  s.trail->MaxTime = 0.5f;
  s.trail->FadeSpeed = 100;
  s.trail->Show();
  s.move();  // sampled at 0.25 s
  ASSERT_EQ(s.trail->pointCount(), 1u);
  EXPECT_FLOAT_EQ(s.trail->point(0).Time, 0.25f);
  EXPECT_EQ(s.trail->point(0).Position, Vec3(1, 0, 0));
  EXPECT_EQ(s.trail->point(0).Up, Vec3(0, 1, 0));
  s.move();
  s.move();  // at 0.75 s the first sample is exactly MaxTime old: kept
  ASSERT_EQ(s.trail->pointCount(), 3u);
  EXPECT_FLOAT_EQ(s.trail->point(2).Time, 0.25f);
  EXPECT_EQ(s.trail->point(0).Position, Vec3(3, 0, 0)) << "newest first";
  s.move();  // older than that: dropped
  EXPECT_EQ(s.trail->pointCount(), 3u);
  EXPECT_FLOAT_EQ(s.trail->point(2).Time, 0.5f);

  // Hidden: nothing new is recorded once faded out, and what is left expires.
  s.trail->Hide();
  s.move();
  s.move();
  s.move();
  EXPECT_EQ(s.trail->fade(), 0);
  EXPECT_EQ(s.trail->pointCount(), 0u);
  EXPECT_TRUE(s.mesh().vertices().empty());
}

TEST(TrailTest, DuringAHitPauseTheFadeHoldsWhileTheRibbonShrinksToTheStandingObject) {
  TrailScene s;
  s.trail->Show();
  for (int i = 0; i < 5; ++i) s.move(0.02);  // fade 0.2 → 1.0 in steps of 0.2
  const float fade = s.trail->fade();
  s.world.setTimeScale(0);
  for (int i = 0; i < 20; ++i) s.world.stepFrame(0.02);
  EXPECT_EQ(s.trail->fade(), fade);
  ASSERT_GT(s.trail->pointCount(), 0u);
  for (size_t i = 0; i < s.trail->pointCount(); ++i)
    EXPECT_EQ(s.trail->point(i).Position, Vec3(5, 0, 0)) << "only samples of the standing object are left";
}

// The strip's size follows from the sample count: quadratic and cubic segments of three curve samples per interval.
TEST(TrailTest, TheStripHasTwoVerticesPerCurveSampleAndTwoTrianglesBetweenNeighbours) {
  struct Case {
    int samples, vertices, indices;
  };
  for (const Case c : {Case{1, 0, 0}, Case{2, 0, 0}, Case{3, 12, 30}, Case{4, 18, 48}, Case{5, 24, 66},
                       Case{6, 30, 84}, Case{8, 42, 120}}) {
    TrailScene s;
    s.trail->MaxTime = 100;
    s.trail->FadeSpeed = 100;
    s.trail->Show();
    for (int i = 0; i < c.samples; ++i) s.move();
    const Mesh& m = s.mesh();
    SCOPED_TRACE(c.samples);
    EXPECT_EQ(int(m.vertices().size()), c.vertices);
    EXPECT_EQ(int(m.colors().size()), c.vertices);
    EXPECT_EQ(int(m.uv().size()), c.vertices);
    EXPECT_EQ(int(m.triangles().size()), c.indices);
    EXPECT_TRUE(m.valid());
    for (size_t q = 0; q + 6 <= m.triangles().size(); q += 6) {
      const int b = int(q / 3);
      EXPECT_EQ(std::vector<int>(m.triangles().begin() + q, m.triangles().begin() + q + 6),
                (std::vector<int>{b, b + 1, b + 2, b + 2, b + 1, b + 3}));
    }
  }
}

TEST(TrailTest, TheRibbonStaysWhereItWasDrawnAndFadesTowardTheObject) {
  TrailScene s;
  s.trail->Height = 2;
  s.trail->MaxTime = 100;
  s.trail->FadeSpeed = 100;
  s.trail->Show();
  for (int i = 0; i < 4; ++i) s.move();  // samples at x = 1..4, the object now at x = 4
  const Mesh& m = s.mesh();
  ASSERT_EQ(m.vertices().size(), 18u);
  // One cubic through the four samples; the first curve sample is the newest sample, in the object's space.
  EXPECT_NEAR(m.vertices()[0].x, 0, 1e-5f);
  EXPECT_NEAR(m.vertices()[1].y, 2, 1e-5f) << "the far edge is Height along the sampled up";
  EXPECT_LT(m.vertices()[16].x, -2.5f) << "the last curve samples lie back toward the oldest sample";
  // Fully shown: transparent at the object, opaque toward the old end; uv runs with the age.
  EXPECT_NEAR(m.colors()[0].a, 0, 1e-6f);
  EXPECT_GT(m.colors()[16].a, 0.6f);
  EXPECT_EQ(m.uv()[0], Vec2(0, 0));
  EXPECT_EQ(m.uv()[1], Vec2(0, 1));
  EXPECT_GT(m.uv()[16].x, 0.6f);

  // Half faded in, the ribbon is at most a quarter opaque at the object.
  TrailScene half;
  half.trail->MaxTime = 100;
  half.trail->FadeSpeed = 1;
  half.trail->Show();
  for (int i = 0; i < 3; ++i) half.move(0.25);  // fade 0.25, 0.5, 0.75
  EXPECT_FLOAT_EQ(half.mesh().colors()[0].a, 0.75f * (1 - 0.75f));
}

TEST(TrailTest, WithoutAMeshFilterItRecordsButDrawsNothing) {
  TrailScene s(false);
  s.trail->FadeSpeed = 100;
  s.trail->Show();
  for (int i = 0; i < 4; ++i) s.move(0.02);
  EXPECT_EQ(s.trail->pointCount(), 4u);
  s.trail->SetMaterialOverride(nullptr);  // no renderer: ignored
}

TEST(TrailTest, AnEmptyRibbonLeavesTheMeshAloneAndARunWithoutAWindowBuildsNone) {
  TrailScene s;
  s.trail->FadeSpeed = 100;
  s.move();
  const uint64_t resting = s.mesh().version();
  s.move();
  EXPECT_EQ(s.mesh().version(), resting) << "nothing to show, nothing changed";
  s.trail->Show();
  for (int i = 0; i < 4; ++i) s.move(0.02);
  EXPECT_FALSE(s.mesh().triangles().empty());
  s.trail->Hide();
  for (int i = 0; i < 10; ++i) s.move(0.05);  // faded out, the samples past MaxTime
  EXPECT_TRUE(s.mesh().triangles().empty()) << "a hidden ribbon is emptied once";
  const uint64_t emptied = s.mesh().version();
  s.move();
  EXPECT_EQ(s.mesh().version(), emptied);

  TrailScene headless;
  headless.world.service<RenderService>().setHeadless(true);
  headless.trail->FadeSpeed = 100;
  headless.trail->Show();
  for (int i = 0; i < 4; ++i) headless.move(0.02);
  EXPECT_EQ(headless.trail->pointCount(), 4u) << "the samples are the trail's state and are kept";
  EXPECT_TRUE(headless.mesh().triangles().empty());
}

TEST(TrailTest, AMaterialOverrideIsUndoneByNoneBackToTheFirstMaterial) {
  TrailScene s;
  auto* renderer = s.object->GetComponent<MeshRenderer>();
  const Material own = Material::Unlit(Color(0, 0, 1, 0.5f));
  renderer->material = own;
  const Material red = Material::Unlit(Color(1, 0, 0, 1));
  s.trail->SetMaterialOverride(&red);
  EXPECT_EQ(renderer->material, red);
  s.trail->SetMaterialOverride(&red);
  s.trail->SetMaterialOverride(nullptr);
  EXPECT_EQ(renderer->material, own);
}

TEST(TrailTest, AWarmTrailRebuildsItsMeshWithoutGrowingAnyArray) {
  TrailScene s;
  s.trail->Show();
  for (int i = 0; i < 60; ++i) s.move(1.0 / 60);  // past the 0.2 s window at 60 frames a second: steady
  const Mesh& m = s.mesh();
  const size_t capacity = m.vertices().capacity();
  const Vec3* storage = m.vertices().data();
  for (int i = 0; i < 30; ++i) s.move(1.0 / 60);
  EXPECT_EQ(m.vertices().capacity(), capacity);
  EXPECT_EQ(m.vertices().data(), storage);
}

}  // namespace
}  // namespace lb
