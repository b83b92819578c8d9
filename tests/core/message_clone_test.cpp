/*
 * Exercises message delivery, cloning and transform parenting on small object trees. Every test
 * builds its own World, and the message and clone tests read their results from the Probe
 * components they added. Probe also writes its hooks to a static journal that outlives those
 * Worlds, so the test that compares the journal clears it first.
 */
#include "probe.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {

TEST(Messages, DeliveredToEveryComponentIncludingDisabledButNotToInactiveObjects) {
  World world;
  GameObject* o = world.CreateObject("o");
  auto* a = o->AddComponent<Probe>();
  auto* b = o->AddComponent<Probe>();
  b->setEnabled(false);
  o->AddComponent<Quiet>();
  o->SendMessage("Ping");
  EXPECT_EQ(a->Received, 1);
  EXPECT_EQ(b->Received, 1);
  o->SendMessage("Number", 2.5f);
  EXPECT_EQ(a->LastNumber, 2.5f);
  o->SetActive(false);
  o->SendMessage("Ping");
  // Still 1 from the first Ping: the second one was sent while the object was inactive.
  EXPECT_EQ(a->Received, 1);
}

TEST(Messages, RequireReceiverLogsTheObjectAndMessage) {
  World world;
  GameObject* o = world.CreateObject("Door");
  o->AddComponent<Quiet>();
  o->AddComponent<Probe>();
  LogCapture log;
  o->SendMessage("Open");
  // Neither Quiet nor Probe registers "Open", and without the third argument an unanswered message
  // is silent.
  EXPECT_EQ(log.errorCount(), 0);
  o->SendMessage("Open", {}, true);
  EXPECT_TRUE(log.contains("Open"));
  EXPECT_TRUE(log.contains("Door"));
  o->SendMessage("Number", Vec3(1, 2, 3));  // a handler given the wrong argument kind is refused
  // One error comes from the required "Open", the other from the Vec3 given to a handler that
  // takes a float.
  EXPECT_EQ(log.errorCount(), 2);
}

TEST(Clone, CopiesFieldsAndRemapsReferencesInsideTheTree) {
  World world;
  GameObject* outside = world.CreateObject("outside");
  GameObject* root = world.CreateObject("enemy");
  GameObject* sword = world.CreateObject("Sword", root);
  sword->transform().setLocalPosition({0, 1, 0});
  auto* p = root->AddComponent<Probe>();
  p->Label = "x";
  p->Target = sword;  // inside: remapped
  auto* q = sword->AddComponent<Probe>();
  q->Target = outside;  // outside: kept
  // A reference to a component, next to Target's reference to an object: both kinds have to be
  // remapped.
  p->Partner = q;
  root->transform().setPosition({5, 0, 0});

  GameObject* copy = world.Clone(*root);
  ASSERT_NE(copy, root);
  auto* cp = copy->GetComponent<Probe>();
  Transform* copySword = copy->transform().Find("Sword");
  ASSERT_TRUE(cp && copySword);
  EXPECT_EQ(cp->Label, "x");
  EXPECT_EQ(cp->Target.get(), &copySword->gameObject());
  EXPECT_EQ(cp->Partner.get(), copySword->gameObject().GetComponent<Probe>());
  EXPECT_EQ(copySword->gameObject().GetComponent<Probe>()->Target.get(), outside);
  EXPECT_EQ(cp->Received, 0);  // private state starts from construction
  // The root at (5,0,0) plus the sword's local (0,1,0) gives (5,1,0); a clone made without a pose
  // keeps its template's.
  EXPECT_FLOAT_EQ(copySword->position().x, 5.0f);
  EXPECT_FLOAT_EQ(copySword->position().y, 1.0f);
}

TEST(Clone, InactiveTemplateStaysInactiveAndUncreated) {
  World world;
  GameObject* templ = world.CreateObject("template");
  templ->SetActive(false);
  templ->AddComponent<Probe>();
  // Adding the Probe comes before this, so whatever the journal holds afterwards stems from the
  // clone.
  journal().clear();
  GameObject* copy = world.Clone(*templ, Vec3(1, 2, 3), kIdentity);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(journal().joined(), "");
  EXPECT_FLOAT_EQ(copy->transform().position().z, 3.0f);
  copy->SetActive(true);
  // The first activation runs Awake and then OnEnable; Start is not part of it.
  EXPECT_EQ(journal().joined(), "p.Awake p.OnEnable");
}

TEST(Transforms, SetParentKeepsWorldPoseAndPathsFindChildren) {
  World world;
  GameObject* a = world.CreateObject("a");
  a->transform().setPosition({1, 0, 0});
  a->transform().setRotation(Euler(0, 90, 0));
  a->transform().setLocalScale({2, 2, 2});
  GameObject* b = world.CreateObject("b");
  b->transform().setPosition({1, 0, 2});
  b->transform().SetParent(&a->transform());
  EXPECT_NEAR(b->transform().position().z, 2.0f, 1e-5f);
  // Under a parent scaled by 2 the local scale has to become 0.5, as 0.5 × 2 keeps the world scale
  // at 1.
  EXPECT_NEAR(b->transform().lossyScale().x, 1.0f, 1e-5f);
  // (0,0,2) relative to a, rotated by a's yaw 90 → local x = -1 after the 2× scale.
  EXPECT_NEAR(b->transform().localPosition().x, -1.0f, 1e-5f);
  GameObject* c = world.CreateObject("c", b);
  // A transform's path starts at its children, while the path given to the world starts with the
  // root's own name.
  EXPECT_EQ(a->transform().Find("b/c"), &c->transform());
  EXPECT_EQ(a->transform().Find("b/x"), nullptr);
  EXPECT_EQ(world.Find("a/b/c"), c);
  Vec3 f = a->transform().forward();
  EXPECT_NEAR(f.x, 1.0f, 1e-5f);
  EXPECT_NEAR(a->transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST(Transforms, DeactivatingAParentDeactivatesTheTree) {
  World world;
  GameObject* a = world.CreateObject("a");
  GameObject* b = world.CreateObject("b", a);
  a->SetActive(false);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_FALSE(b->activeInHierarchy());
  // b's own flag was never cleared, so leaving the inactive parent is enough to make it active
  // again.
  b->transform().SetParent(nullptr);
  EXPECT_TRUE(b->activeInHierarchy());
}

}  // namespace
}  // namespace lb
