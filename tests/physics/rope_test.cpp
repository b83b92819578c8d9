// A rope as prefabs build it: piece bodies nested each below the one above, hinged about the axis across the
// path, each with a child piece object carrying a trigger capsule.
#include "physics_fixture.hpp"

namespace lb::test {
namespace {

constexpr int kPieces = 6;
constexpr float kPieceLength = 0.5f;

class RopeTest : public PhysicsTest {
 protected:
  void SetUp() override {
    // Built the way a loader builds a prefab: fields set before the tree comes alive.
    GameObject* root = world.BeginObject("Rope");
    root->transform().setPosition(Vec3(0, 10, 0));
    GameObject* parent = root;
    Rigidbody* above = nullptr;
    for (int i = 0; i < kPieces; ++i) {
      GameObject* b = world.BeginObject("Body" + std::to_string(i), parent);
      b->transform().setLocalPosition(i == 0 ? Vec3(0) : Vec3(0, -kPieceLength, 0));
      auto* rb = b->AddComponent<Rigidbody>();
      rb->drag = 0.5f;
      rb->angularDrag = 0.5f;
      auto* hinge = b->AddComponent<HingeJoint>();
      hinge->axis = Vec3(0, 0, 1);  // the path runs along x: swing in the x-y plane
      hinge->connectedBody = above;
      GameObject* piece = world.BeginObject("Piece" + std::to_string(i), b);
      piece->transform().setLocalPosition(Vec3(0, -kPieceLength / 2, 0));
      auto* cap = piece->AddComponent<CapsuleCollider>();
      cap->radius = 0.1f;
      cap->height = kPieceLength;
      cap->isTrigger = true;
      bodies.push_back(rb);
      hinges.push_back(hinge);
      parent = b;
      above = rb;
    }
    world.FinishConstruction(root);
    rope = root;
  }

  Vec3 bottom() const { return bodies.back()->transform().position(); }
  float fastest() const {
    float v = 0;
    for (Rigidbody* rb : bodies) v = std::max(v, Length(rb->velocity()));
    return v;
  }
  /// Largest gap between a piece's pivot and the bottom of the piece above.
  float worstGap() const {
    float worst = 0;
    for (size_t i = 1; i < bodies.size(); ++i) {
      const Transform& up = bodies[i - 1]->transform();
      Vec3 end = up.TransformPoint(Vec3(0, -kPieceLength, 0));
      worst = std::max(worst, Distance(end, bodies[i]->transform().position()));
    }
    return worst;
  }

  GameObject* rope = nullptr;
  std::vector<Rigidbody*> bodies;
  std::vector<HingeJoint*> hinges;
};

TEST_F(RopeTest, HangsStill) {
  for (HingeJoint* h : hinges) EXPECT_TRUE(h->isActive());
  EXPECT_EQ(physics().stats().joints, kPieces);
  Vec3 built = bottom();
  steps(10);
  EXPECT_LT(Distance(bottom(), built), 0.01f);  // the joints take its weight with little stretch
  Vec3 settled = bottom();
  steps(100);
  EXPECT_LT(Distance(bottom(), settled), 1e-3f);
  EXPECT_LT(fastest(), 1e-3f);
  EXPECT_LT(worstGap(), 0.005f);
}

TEST_F(RopeTest, SwingsInThePathPlaneWhenPushedAndSettles) {
  steps(10);
  for (int i = 0; i < 10; ++i) {  // what full movement input does to the piece a character holds
    bodies.back()->AddForce(Vec3(0.8f, 0, 0), ForceMode::VelocityChange);
    steps(1);
  }
  float reach = 0, gap = 0;
  for (int i = 0; i < 150; ++i) {
    steps(1);
    reach = std::max(reach, bottom().x);
    gap = std::max(gap, worstGap());
    EXPECT_NEAR(bottom().z, 0, 1e-4f);
  }
  EXPECT_GT(reach, 0.5f);
  EXPECT_LT(gap, 0.02f);  // nested pieces written parents first stay joined

  steps(1500);
  EXPECT_LT(fastest(), 0.05f);
  EXPECT_NEAR(bottom().x, 0, 0.05f);
}

TEST_F(RopeTest, AClonedRopeHangsFromItsOwnPieces) {
  GameObject* copy = world.Clone(*rope, Vec3(5, 10, 0), kIdentity);
  std::vector<HingeJoint*> copies;
  for (Transform* t = copy->transform().GetChild(0); t; t = t->Find("Body" + std::to_string(copies.size())))
    copies.push_back(t->gameObject().GetComponent<HingeJoint>());
  ASSERT_EQ(copies.size(), static_cast<size_t>(kPieces));
  for (size_t i = 1; i < copies.size(); ++i) {
    EXPECT_TRUE(copies[i]->isActive());
    EXPECT_EQ(copies[i]->connectedBody.get(), copies[i - 1]->GetComponent<Rigidbody>());
  }
  Rigidbody* copyBottom = copies.back()->GetComponent<Rigidbody>();
  Vec3 start = copyBottom->transform().position();
  bodies.back()->AddForce(Vec3(3, 0, 0), ForceMode::VelocityChange);  // the original swings...
  steps(50);
  EXPECT_GT(bottom().x, 0.2f);
  EXPECT_LT(Distance(copyBottom->transform().position(), start), 0.01f);  // ...the copy does not
}

TEST_F(RopeTest, ACharacterTouchingAPieceGetsItsTriggerEvents) {
  GameObject* hero = object("Hero", Vec3(-2, 8.5f, 0));
  capsule(hero, 0.4f, 1.8f);
  Rigidbody* rb = body(hero, false, false);
  TriggerLog* heroLog = log(hero);
  rb->setVelocity(Vec3(4, 0, 0));
  steps(40);
  EXPECT_GE(heroLog->count("Enter:Piece3"), 1);
  EXPECT_GE(heroLog->count("Exit:Piece3"), 1);
}

}  // namespace
}  // namespace lb::test
