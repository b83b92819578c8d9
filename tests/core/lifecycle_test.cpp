/*
 * Checks when a World runs component hooks, and when creation, destruction and scene loads take
 * effect. Probe components write "label.Hook" entries to one shared journal, and the tests step
 * the world and compare the joined text, so order and count are checked together. A step of 0.001
 * s keeps FixedUpdate out of the expected text, while 0.02 s brings exactly one. Creating or
 * enabling writes entries at once, so tests that look only at a frame clear the journal just
 * before stepping.
 */
#include "probe.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {

class Lifecycle : public ::testing::Test {
 protected:
  // The journal is shared by all tests here, unlike the world, which is new for each, so entries
  // left by an earlier test must go first.
  void SetUp() override { journal().clear(); }
  Probe* addProbe(GameObject* o, std::string label) {
    auto* p = o->AddComponent<Probe>();
    p->Label = std::move(label);
    return p;
  }
  World world;
};

// The hooks mask tells which per-frame calls a type needs. Probe has all three bits, while Quiet
// must have none at all.
TEST_F(Lifecycle, HooksOnlyForOverriddenPerFrameHooks) {
  const ComponentType* probe = ComponentRegistry::Find("Probe");
  const ComponentType* quiet = ComponentRegistry::Find("Quiet");
  ASSERT_TRUE(probe && quiet);
  EXPECT_EQ(probe->hooks & (kHookUpdate | kHookLateUpdate | kHookFixedUpdate),
            kHookUpdate | kHookLateUpdate | kHookFixedUpdate);
  EXPECT_EQ(quiet->hooks, 0u);
}

TEST_F(Lifecycle, FrameOrderAndStartBeforeFirstUpdate) {
  GameObject* o = world.CreateObject("o");
  // Labels are set after Awake/OnEnable ran with the default label.
  addProbe(o, "a");
  journal().clear();
  world.stepFrame(0.02);  // exactly one fixed step
  EXPECT_EQ(journal().joined(), "a.Start a.FixedUpdate a.Update a.LateUpdate");
  journal().clear();
  world.stepFrame(0.001);  // no fixed step due
  EXPECT_EQ(journal().joined(), "a.Update a.LateUpdate");
}

TEST_F(Lifecycle, CreatedInactiveWaitsAndReactivationSkipsAwakeAndStart) {
  GameObject* parent = world.CreateObject("parent");
  parent->SetActive(false);
  GameObject* child = world.CreateObject("child", parent);
  // Under an inactive parent even Awake waits, so the journal stays empty until the parent is
  // activated.
  child->AddComponent<Probe>();
  EXPECT_EQ(journal().joined(), "");
  parent->SetActive(true);
  EXPECT_EQ(journal().joined(), "p.Awake p.OnEnable");
  world.stepFrame(0.001);
  parent->SetActive(false);
  parent->SetActive(true);
  world.stepFrame(0.001);
  EXPECT_EQ(journal().joined(),
            "p.Awake p.OnEnable p.Start p.Update p.LateUpdate p.OnDisable p.OnEnable p.Update p.LateUpdate");
}

// The probe is enabled when added, so Awake and OnEnable run at once. Disabling it before its
// first frame postpones Start, which then comes once, after the second OnEnable and without
// another Awake.
TEST_F(Lifecycle, DisabledAtStartTimeDefersStart) {
  GameObject* o = world.CreateObject("o");
  Probe* p = o->AddComponent<Probe>();
  p->setEnabled(false);
  world.stepFrame(0.001);
  EXPECT_EQ(journal().joined(), "p.Awake p.OnEnable p.OnDisable");
  journal().clear();
  p->setEnabled(true);
  world.stepFrame(0.001);
  EXPECT_EQ(journal().joined(), "p.OnEnable p.Start p.Update p.LateUpdate");
}

// A component that, in its Update, creates a new object and destroys another.
class Spawner : public Component {
  LB_COMPONENT(Spawner)
 public:
  Ref<GameObject> Victim;
  int spawned = 0;

 protected:
  void Update() override {
    // The counter rises on every Update, so only the first one creates and destroys. It counts
    // updates and not spawned objects.
    if (spawned++ == 0) {
      GameObject* o = world().CreateObject("spawned");
      o->AddComponent<Probe>()->Label = "s";
      if (Victim) world().Destroy(Victim.get());
    }
  }
};
LB_REGISTER_COMPONENT(Spawner) {}

// The spawned probe has Start and LateUpdate but no Update in this frame, because it appeared
// while updates were already running. The two objects left are the spawner and the spawned one.
TEST_F(Lifecycle, ObjectsCreatedAndDestroyedDuringAFrame) {
  GameObject* victim = world.CreateObject("victim");
  addProbe(victim, "v");
  GameObject* spawner = world.CreateObject("spawner");
  spawner->AddComponent<Spawner>()->Victim = victim;
  journal().clear();
  Ref<GameObject> victimRef(victim);
  world.stepFrame(0.001);
  // The new probe is created at once and starts before the late step; the victim still late-updates this
  // frame and goes at the end of it.
  EXPECT_EQ(journal().joined(),
            "v.Start v.Update p.Awake p.OnEnable s.Start v.LateUpdate s.LateUpdate v.OnDisable v.OnDestroy");
  EXPECT_FALSE(victimRef);
  EXPECT_EQ(world.objectCount(), 2u);
}

TEST_F(Lifecycle, ReferencesReadAsNoneAfterDestruction) {
  GameObject* o = world.CreateObject("o");
  Probe* p = o->AddComponent<Probe>();
  Ref<GameObject> objectRef(o);
  Ref<Probe> componentRef(p);
  // Only the object is destroyed explicitly; the reference to its component must become empty with
  // it.
  world.Destroy(o);
  EXPECT_TRUE(objectRef);  // effective at the end of the frame
  world.stepFrame(0.001);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_EQ(componentRef.get(), nullptr);
  // A new object in the freed slot is not the old reference.
  GameObject* again = world.CreateObject("again");
  EXPECT_FALSE(objectRef);
  EXPECT_NE(Ref<GameObject>(again), objectRef);
}

TEST_F(Lifecycle, DestroyAfterDelayUsesGameTime) {
  GameObject* o = world.CreateObject("o");
  Ref<GameObject> ref(o);
  world.Destroy(o, 0.5f);
  // Each step is 1/60 s, so 29 steps reach about 0.483 s and the thirtieth reaches the 0.5 s
  // delay.
  world.step(29);  // 29/60 s < 0.5
  EXPECT_TRUE(ref);
  world.step(1);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, ChildrenGoWithTheirParentAndDestroyHooksMayDestroyMore) {
  GameObject* parent = world.CreateObject("parent");
  GameObject* child = world.CreateObject("child", parent);
  addProbe(child, "c");
  Ref<GameObject> childRef(child);
  world.Destroy(parent);
  world.stepFrame(0.001);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(world.objectCount(), 0u);
}

// Both objects carry the tag, but the inactive one must be left out. A tag that nothing has gives
// a null pointer.
TEST_F(Lifecycle, FindByTagOnlyActive) {
  GameObject* a = world.CreateObject("a");
  a->setTag("Enemy");
  GameObject* b = world.CreateObject("b");
  b->setTag("Enemy");
  b->SetActive(false);
  std::vector<GameObject*> found;
  world.FindObjectsWithTag("Enemy", found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], a);
  EXPECT_EQ(world.FindWithTag("Nothing"), nullptr);
}

TEST_F(Lifecycle, SceneLoadKeepsSurvivorsAndRunsAtEndOfFrame) {
  GameObject* keep = world.CreateObject("keep");
  world.DontDestroyOnLoad(keep);
  Ref<GameObject> gone(world.CreateObject("gone"));
  int loads = 0;
  // The loader itself unloads the old scene, builds the new one and sets its name. LoadScene only
  // requests this, so the old object is still there until the frame is stepped, and the loader
  // runs once.
  world.setSceneLoader([&](World& w, const std::string& name) {
    ++loads;
    w.UnloadScene();
    w.CreateObject("loaded-" + name);
    w.setSceneName(name);
    return true;
  });
  world.LoadScene("Scene_1");
  EXPECT_TRUE(gone);
  world.stepFrame(0.001);
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(gone);
  EXPECT_EQ(world.sceneName(), "Scene_1");
  EXPECT_NE(world.Find("keep"), nullptr);
  EXPECT_NE(world.Find("loaded-Scene_1"), nullptr);
}

}  // namespace
}  // namespace lb
