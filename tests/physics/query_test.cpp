// Ray casts and sphere overlaps: what they report, into buffers the caller owns.
#include "physics_fixture.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace lb::test {
namespace {

/// Four colliders stacked under a ray cast straight down from y = 10: a static top box, a trigger volume, a
/// kinematic capsule and the floor.
class Stack : public PhysicsTest {
 protected:
  void SetUp() override {
    box(object("Top", Vec3(0, 6, 0)), Vec3(1));
    box(object("Zone", Vec3(0, 4, 0)), Vec3(1), true);
    GameObject* pill = object("Pill", Vec3(0, 2, 0));
    capsule(pill, 0.5f, 2);
    body(pill, true);
    box(object("Floor", Vec3(0)), Vec3(10, 1, 10));
  }
  // Keys the hits by object name, so their order is lost and two hits on objects of the same name
  // would merge into one. The tests therefore give their objects distinct names. The buffer of 8
  // leaves room beyond the four colliders of the stack.
  std::map<std::string, RaycastHit> castDown(float length = 20, uint32_t mask = kDefaultRaycastMask) {
    RaycastHit hits[8];
    int n = physics().Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), length, hits, 8, mask);
    std::map<std::string, RaycastHit> byName;
    for (int i = 0; i < n; ++i) byName[hits[i].gameObject().name()] = hits[i];
    return byName;
  }
};

TEST_F(Stack, RayReturnsEveryColliderAlongItTriggersIncluded) {
  auto hits = castDown();
  ASSERT_EQ(hits.size(), 4u);
  struct Expected {
    const char* name;
    float distance;
    bool trigger;
  };
  // Each distance is 10 minus the height of the upper surface: 6.5 for Top, 4.5 for Zone, 3 for
  // Pill (centre 2 plus half of its height 2, caps included) and 0.5 for Floor.
  for (Expected e : {Expected{"Top", 3.5f, false}, Expected{"Zone", 5.5f, true}, Expected{"Pill", 7, false},
                     Expected{"Floor", 9.5f, false}}) {
    SCOPED_TRACE(e.name);
    const RaycastHit& h = hits.at(e.name);
    EXPECT_NEAR(h.distance, e.distance, 1e-4f);
    EXPECT_NEAR(h.point.y, 10 - e.distance, 1e-4f);
    EXPECT_NEAR(h.normal.y, 1, 1e-5f);
    EXPECT_EQ(h.collider->isTrigger, e.trigger);
  }
  // Compares addresses, so the hit must give the body's own Transform and not an equal one. Top
  // has no Rigidbody, and its hit reports null.
  EXPECT_EQ(&hits.at("Pill").transform(), &hits.at("Pill").rigidbody()->transform());
  EXPECT_EQ(hits.at("Top").rigidbody(), nullptr);
}

TEST_F(Stack, AFullBufferDropsTheExtraHits) {
  RaycastHit hits[2];
  // The return value counts the hits written, not those found: of four colliders on the ray two
  // fit, and the other two show up in lastQueryDropped(). Which two are kept is left open; the
  // test just needs them to differ.
  EXPECT_EQ(physics().Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20, hits, 2), 2);
  EXPECT_EQ(physics().lastQueryDropped(), 2);
  EXPECT_NE(hits[0].collider, hits[1].collider);
  // A null buffer with capacity 0 is accepted. Nothing is written, and the four hits are counted
  // as dropped.
  EXPECT_EQ(physics().Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20, nullptr, 0), 0);
  EXPECT_EQ(physics().lastQueryDropped(), 4);
}

TEST_F(Stack, LengthAndLayerMaskLimitTheRay) {
  EXPECT_EQ(castDown(5).size(), 1u);  // only the top box starts within 5 units
  // The default mask leaves this layer out, so the zone vanishes from a plain cast but comes back
  // with ~0u, which has every layer bit set.
  world.Find("Zone")->setLayer(kLayerIgnoreRaycast);
  EXPECT_EQ(castDown().count("Zone"), 0u);
  EXPECT_EQ(castDown(20, ~0u).count("Zone"), 1u);
  // Floor is now the one object of the stack on this layer, so a mask with that single bit finds
  // it alone, although three other colliders lie above it.
  world.Find("Floor")->setLayer(kLayerCharacter);
  EXPECT_EQ(castDown(20, 1u << kLayerCharacter).size(), 1u);
}

TEST_F(Stack, ClosestSolidHitSkipsTriggers) {
  RaycastHit hit;
  // The start at y = 5 lies in the gap between Top's underside at 5.5 and Zone's upper face at
  // 4.5. The ray then passes through the trigger and meets Pill at y = 3, a distance of 2.
  ASSERT_TRUE(physics().RaycastClosest(Vec3(0, 5, 0), Vec3(0, -1, 0), 20, hit));  // below the top box
  EXPECT_EQ(hit.gameObject().name(), "Pill");
  EXPECT_NEAR(hit.distance, 2, 1e-4f);
  // x = 20 is well past the floor's edge at x = 5, so the ray meets nothing. A caller has to look
  // at the return value, because after a miss hit still holds the earlier result.
  EXPECT_FALSE(physics().RaycastClosest(Vec3(20, 5, 0), Vec3(0, -1, 0), 20, hit));
  EXPECT_EQ(hit.gameObject().name(), "Pill");  // left as it was
}

TEST_F(Stack, ARayStartingInsideAColliderDoesNotHitIt) {
  RaycastHit hits[8];
  // Starts at the centre of Top, which leaves Zone, Pill and Floor to be hit.
  int n = physics().Raycast(Vec3(0, 6, 0), Vec3(0, -1, 0), 20, hits, 8);
  EXPECT_EQ(n, 3);
  for (int i = 0; i < n; ++i) EXPECT_NE(hits[i].gameObject().name(), "Top");
}

TEST_F(Stack, TransformsMovedByHandAreSeenByTheNextQuery) {
  // Top now spans x from 4.5 to 5.5, away from the ray at x = 0. Neither move is followed by
  // ApplyChanges() or a step, so the query itself has to pick up the new positions.
  world.Find("Top")->transform().setPosition(Vec3(5, 6, 0));
  world.Find("Pill")->transform().setPosition(Vec3(0, 8, 0));  // a body, with no step in between
  auto hits = castDown();
  EXPECT_EQ(hits.count("Top"), 0u);
  ASSERT_EQ(hits.count("Pill"), 1u);
  // The capsule's upper end is now at 8 + 1 = 9, one unit below the ray's start.
  EXPECT_NEAR(hits.at("Pill").distance, 1, 1e-4f);
}

TEST_F(Stack, KinematicBodyWithCollisionsOffIsIgnoredByQueriesAndContacts) {
  GameObject* pill = world.Find("Pill");
  Rigidbody* rb = pill->GetComponent<Rigidbody>();
  rb->detectCollisions = false;
  EXPECT_EQ(castDown().count("Pill"), 0u);
  Collider* found[8];
  // The sphere sits at the capsule's centre and spans y from 1.8 to 2.2, clear of Zone above and
  // Floor below, so the capsule is the one thing it could have found.
  EXPECT_EQ(physics().OverlapSphere(Vec3(0, 2, 0), 0.2f, found, 8), 0);

  // A crate dropped onto it falls through to the floor.
  GameObject* crate = object("Crate", Vec3(0, 3.6f, 0));
  box(crate, Vec3(0.4f));
  body(crate);
  steps(100);
  // The floor's upper face at 0.5 plus half the crate, 0.2, gives 0.7. A crate stopped by the
  // capsule, whose upper end is at 3, would rest near 3.2 instead.
  EXPECT_NEAR(crate->transform().position().y, 0.7f, 0.02f);

  rb->detectCollisions = true;
  EXPECT_EQ(castDown().count("Pill"), 1u);
}

// One ray against one surface. The direction and the normal need not have unit length: the test
// normalizes the expected normal, and distance is in world units, not in multiples of direction.
struct ShapeHit {
  const char* name;
  const char* target;
  Vec3 origin, direction;
  float distance;
  Vec3 normal;
};

class ShapeHits : public PhysicsTest, public ::testing::WithParamInterface<ShapeHit> {};

// A capsule lying along x (radius 0.5, 3 long, scaled ×2 along its axis) and a box turned 45° about y.
TEST_P(ShapeHits, DistanceAndNormalOnEachPartOfTheSurface) {
  const ShapeHit& c = GetParam();
  GameObject* pill = object("Pill", Vec3(0));
  pill->transform().setLocalScale(Vec3(2, 1, 1));
  auto* cap = capsule(pill, 0.5f, 1.5f);
  cap->direction = 0;
  GameObject* crate = object("Crate", Vec3(10, 0, 0));
  crate->transform().setEulerAngles(Vec3(0, 45, 0));
  box(crate, Vec3(2));
  // capsule() applied its fields before direction was set to 0, so that later change is applied
  // here.
  physics().ApplyChanges();

  RaycastHit hits[2];
  int n = physics().Raycast(c.origin, c.direction, 30, hits, 2);
  const RaycastHit* found = nullptr;
  // Picks out the target by name, so a hit on the other shape doesn't matter. Two slots are enough
  // for the two colliders in the world.
  for (int i = 0; i < n; ++i)
    if (hits[i].gameObject().name() == c.target) found = &hits[i];
  ASSERT_NE(found, nullptr);
  const RaycastHit& hit = *found;
  EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
  EXPECT_NEAR(glm::distance(hit.normal, Normalized(c.normal)), 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeHits,
    ::testing::Values(ShapeHit{"CapsuleSide", "Pill", Vec3(0.5f, 5, 0), Vec3(0, -1, 0), 4.5f, Vec3(0, 1, 0)},
                      ShapeHit{"CapsuleCap", "Pill", Vec3(-6, 0, 0), Vec3(1, 0, 0), 4.5f, Vec3(-1, 0, 0)},
                      ShapeHit{"CapsuleCapAtAnAngle", "Pill", Vec3(1.3f, 5, 0), Vec3(0, -1, 0), 4.6f, Vec3(0.6f, 0.8f, 0)},
                      ShapeHit{"TurnedBoxFace", "Crate", Vec3(10 - 5, 0, -5), Vec3(1, 0, 1), 7.0710678f - 1, Vec3(-1, 0, -1)},
                      ShapeHit{"TurnedBoxTop", "Crate", Vec3(10, 5, 0), Vec3(0, -1, 0), 4, Vec3(0, 1, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SphereOverlapFindsWhatTouchesIt) {
  struct Thing {
    const char* name;
    Vec3 position;
    bool capsule, trigger, expected;
  };
  const Thing things[] = {
      {"Near", Vec3(1.2f, 0, 0), false, false, true},        // box face 0.05 inside the sphere
      {"Corner", Vec3(1.3f, 1.3f, 0), false, false, false},  // box corner just outside
      {"Pill", Vec3(0, 0, 1.4f), true, false, true},         // capsule side 0.1 inside
      {"Zone", Vec3(-1.2f, 0, 0), false, true, true},        // trigger volumes count
      {"Far", Vec3(0, 0, -3), true, false, false},
  };
  for (const Thing& t : things) {
    GameObject* o = object(t.name, t.position);
    if (t.capsule) capsule(o, 0.5f, 2);
    else box(o, Vec3(0.5f), t.trigger);
  }
  Collider* found[8];
  int n = physics().OverlapSphere(Vec3(0), 1.0f, found, 8);
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back(found[i]->gameObject().name());
  // Sorted because the test makes no claim about the order in which overlaps are reported.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Near", "Pill", "Zone"}));

  // Three colliders touch the sphere and one fits, so two are dropped.
  EXPECT_EQ(physics().OverlapSphere(Vec3(0), 1.0f, found, 1), 1);
  EXPECT_EQ(physics().lastQueryDropped(), 2);
  world.Find("Zone")->setLayer(kLayerIgnoreRaycast);
  // The default mask of sphere overlaps leaves out the ignore layer as well, so three becomes two.
  EXPECT_EQ(physics().OverlapSphere(Vec3(0), 1.0f, found, 8), 2);
}

/// A crowd of bodies, static boxes and triggers in a row, stepped so that Bullet's trees have settled, with a
/// prepared region around one place of it.
class PreparedRegion : public PhysicsTest {
 protected:
  void SetUp() override {
    box(object("Floor", Vec3(0, -0.5f, 0)), Vec3(200, 1, 10));
    for (int i = 0; i < 120; ++i) {
      // Places the things from x = -42 to 41.3, 0.7 apart, within the floor's reach of 100 to
      // either side.
      const float x = static_cast<float>(i) * 0.7f - 42;
      GameObject* o = object("Thing" + std::to_string(i), Vec3(x, 0.4f + 0.3f * static_cast<float>(i % 3), 0));
      if (i % 4 == 0) {
        box(o, Vec3(0.3f, 0.5f, 2));
      } else if (i % 4 == 1) {
        box(o, Vec3(0.8f), true);
      } else {
        capsule(o, 0.3f, 1.5f);
        // Remainder 2 gives a dynamic body and remainder 3 a kinematic one. Gravity is off for
        // both.
        body(o, i % 4 == 3, false);
      }
    }
    steps(5);
  }
  /// Every hit of a fan of probes around `at`, in the order they come.
  std::vector<std::string> probes(Vec3 at) {
    // Each hit becomes text with the six decimals of std::to_string, so equal lists mean the same
    // hits in the same order, with distances and normals equal to that precision. The "|" closes
    // each probe, so a hit that moved from one probe to the next would show as a difference.
    std::vector<std::string> out;
    for (Vec3 d : {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(1, -0.3f, 0.2f), Vec3(-0.6f, 0.5f, 0)}) {
      RaycastHit hits[16];
      int n = physics().Raycast(at, d, 1.2f, hits, 16);
      for (int i = 0; i < n; ++i)
        out.push_back(hits[i].gameObject().name() + "@" + std::to_string(hits[i].distance) + "/" +
                      std::to_string(hits[i].normal.x) + "," + std::to_string(hits[i].normal.y));
      out.push_back("|");
    }
    return out;
  }
  // half is the distance from the centre to each face. With the default 1.5 the probes of length
  // 1.2 stay inside the region; with 0.5 they leave it.
  void prepare(Vec3 at, float half = 1.5f) {
    physics().PrepareQueries(Bounds{at, Vec3(half)});
  }
};

TEST_F(PreparedRegion, RaysInsideGiveTheSameHitsInTheSameOrder) {
  for (float x = -40; x < 40; x += 1.3f) {
    SCOPED_TRACE(x);
    const Vec3 at(x, 0.6f, 0.1f);
    world.Find("Thing0")->transform().setPosition(Vec3(x * 0.5f, 0.4f, 0));  // a change: the walk is fresh
    // Taken before prepare(), this list is the reference for the three prepared runs below.
    // Nothing may move between here and the last comparison, or the lists could differ for that
    // reason.
    std::vector<std::string> walked = probes(at);
    prepare(at);
    EXPECT_EQ(probes(at), walked);
    prepare(at, 0.5f);  // the probes reach out of a small region: they walk the world
    EXPECT_EQ(probes(at), walked);
    prepare(at, 40);  // more than the region holds: the same
    EXPECT_EQ(probes(at), walked);
  }
}

TEST_F(PreparedRegion, AnythingMovedSinceIsSeen) {
  const Vec3 at(0.3f, 0.6f, 0.1f);
  prepare(at);
  GameObject* pill = world.Find("Thing2");
  // Puts the capsule's centre at y = -0.2 and its upper end at 0.55, just below the ray's start at
  // 0.6. Any higher by more than 0.05 and the ray would start inside it and miss it.
  pill->transform().setPosition(at + Vec3(0, -0.8f, 0));
  RaycastHit hits[16];
  int n = physics().Raycast(at, Vec3(0, -1, 0), 1.2f, hits, 16);
  EXPECT_TRUE(std::any_of(hits, hits + n, [&](const RaycastHit& h) { return &h.gameObject() == pill; }));

  prepare(at);
  // After the second prepare() come a step, a collider moved away and a new one created. The
  // queries below must reflect them without another prepare().
  steps(1);
  pill->transform().setPosition(Vec3(50, 0, 0));
  GameObject* zone = object("NewZone", at + Vec3(0.5f, 0, 0));
  box(zone, Vec3(0.2f), true);
  n = physics().Raycast(at, Vec3(1, 0, 0), 1.2f, hits, 16);
  // The new box is 0.2 wide and centred 0.5 along the ray, so its near face is 0.4 away, within
  // the length of 1.2.
  EXPECT_TRUE(std::any_of(hits, hits + n, [&](const RaycastHit& h) { return &h.gameObject() == zone; }));
  n = physics().Raycast(at, Vec3(0, -1, 0), 1.2f, hits, 16);
  EXPECT_FALSE(std::any_of(hits, hits + n, [&](const RaycastHit& h) { return &h.gameObject() == pill; }));
}

TEST_F(PhysicsTest, BoundsFollowCentreScaleAndRotation) {
  GameObject* holder = object("Holder", Vec3(0));
  GameObject* o = object("Pill", Vec3(1, 2, 3), holder);
  o->transform().setLocalScale(Vec3(2, 3, 2));
  auto* cap = capsule(o, 0.5f, 2);
  cap->center = Vec3(0, 1, 0);
  Bounds b = cap->bounds();
  // The local centre offset is scaled too: 1 × 3 = 3 along y, which lifts the centre from 2 to 5.
  EXPECT_NEAR(glm::distance(b.center, Vec3(1, 5, 3)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(b.size(), Vec3(2, 6, 2)), 0, 1e-5f);  // radius ×2, height ×3

  // A turn of 90° about z takes local +y to -x, so the centre offset of 3 now points along -x and
  // the long side of 6 lies along x.
  o->transform().setEulerAngles(Vec3(0, 0, 90));  // lying along x now
  b = cap->bounds();
  EXPECT_NEAR(glm::distance(b.size(), Vec3(6, 2, 2)), 0, 1e-4f);
  // Read again after each change without a step: a field, a parent's move.
  cap->radius = 1;
  // Radius 1 × scale 2 gives a thickness of 4, while the length stays at 2 × 3 = 6.
  EXPECT_NEAR(glm::distance(cap->bounds().size(), Vec3(6, 4, 4)), 0, 1e-4f);
  holder->transform().setPosition(Vec3(0, 10, 0));
  // x is 1 - 3 = -2 from the turned offset, and y is 2 + 10 = 12 from the parent's move.
  EXPECT_NEAR(glm::distance(cap->bounds().center, Vec3(-2, 12, 3)), 0, 1e-4f);  // the centre turned along

  GameObject* crate = object("Crate", Vec3(0));
  crate->transform().setEulerAngles(Vec3(0, 45, 0));
  auto* bx = box(crate, Vec3(2, 1, 2));
  // The bounds stay aligned to the world axes, so a half size of 1 in x and z turned by 45°
  // reaches cos 45° + sin 45° = √2 along x. The turn is about y, so the half height stays 0.5.
  EXPECT_NEAR(bx->bounds().extents.x, std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(bx->bounds().extents.y, 0.5f, 1e-6f);
}

}  // namespace
}  // namespace lb::test
