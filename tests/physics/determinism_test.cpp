// The same scene and the same frame times give bit-identical poses.
#include "physics_fixture.hpp"

#include <cstring>

namespace lb::test {
namespace {

// Builds a fresh World on each call, so nothing carries over from one run to the next. The result
// is one flat list: for each frame, seven floats per root in the order of world.roots(), position
// first and then the quaternion with w in front.
std::vector<float> run() {
  World world;
  auto make = [&](const char* name, Vec3 p, GameObject* parent = nullptr) {
    GameObject* o = world.BeginObject(name, parent);
    o->transform().setPosition(p);
    return o;
  };
  GameObject* floor = make("Floor", Vec3(0));
  floor->AddComponent<BoxCollider>()->size = Vec3(40, 1, 40);
  world.FinishConstruction(floor);
  for (int i = 0; i < 6; ++i) {  // a leaning stack of crates
    GameObject* c = make("Crate", Vec3(0.1f * i, 1 + 1.01f * i, 0));
    c->transform().setEulerAngles(Vec3(0, 7.0f * i, 0));
    c->AddComponent<BoxCollider>();
    c->AddComponent<Rigidbody>();
    world.FinishConstruction(c);
  }
  for (int i = 0; i < 8; ++i) {  // capsules thrown at it
    GameObject* h = make("Hero", Vec3(-6 + 0.3f * i, 1.5f + 0.5f * i, 1.5f - 0.4f * i));
    auto* cap = h->AddComponent<CapsuleCollider>();
    cap->radius = 0.3f;
    cap->friction = 0;
    auto* rb = h->AddComponent<Rigidbody>();
    rb->freezeRotation = i % 2 == 0;
    world.FinishConstruction(h);
    rb->setVelocity(Vec3(6, 2, 0.5f * i));
  }
  GameObject* platform = make("Platform", Vec3(4, 0.75f, 4));
  platform->AddComponent<BoxCollider>()->size = Vec3(3, 0.5f, 3);
  platform->AddComponent<Rigidbody>()->isKinematic = true;
  world.FinishConstruction(platform);
  GameObject* rider = make("Rider", Vec3(4, 1.5f, 4));
  rider->AddComponent<BoxCollider>()->size = Vec3(0.5f);
  rider->AddComponent<Rigidbody>();
  world.FinishConstruction(rider);

  std::vector<float> poses;
  // Unequal frame times taken in turn by f % 4. One cycle adds up to about 0.107 s, so the 240
  // frames make 60 cycles, about 6.4 s.
  const double frames[] = {1.0 / 60, 1.0 / 30, 1.0 / 144, 0.05};
  // The count 240 is used again in the test to work out perFrame, so the two must change together.
  // That division also needs the number of roots to stay the same through the run.
  for (int f = 0; f < 240; ++f) {
    // The position depends on the frame index alone, so both runs drive the platform alike. It
    // swings between x = 3 and x = 5.
    platform->transform().setPosition(Vec3(4 + std::sin(f * 0.05f), 0.75f, 4));
    world.stepFrame(frames[f % 4]);
    for (GameObject* root : world.roots()) {
      Vec3 p = root->transform().position();
      Quat q = root->transform().rotation();
      poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
  }
  return poses;
}

TEST(PhysicsDeterminism, TwoRunsGiveBitIdenticalPoses) {
  std::vector<float> a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  // Compares bits, not values: 0.0 and -0.0 would count as different. The size check above must
  // come first, since memcmp reads a's length from both buffers.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // Something moved, so the comparison means something: the first frame's poses differ from the last's.
  const size_t perFrame = a.size() / 240;
  EXPECT_NE(std::memcmp(a.data(), a.data() + a.size() - perFrame, perFrame * sizeof(float)), 0);
}

}  // namespace
}  // namespace lb::test
