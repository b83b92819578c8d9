// Transform changes reaching the services that mirror transforms (watches), without anybody reading world matrices
// in between, and the counters that tell a service or a component what changed.

#include "probe.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace lb {
namespace {

/// A chain root → a → b → c with a watch on c, as the physics world keeps one on a collider on a bone.
struct WatchedChain {
  World world;
  std::vector<TransformWatch*> queue;
  TransformWatch watch;
  GameObject* root = world.CreateObject("root");
  GameObject* a = world.CreateObject("a", root);
  GameObject* b = world.CreateObject("b", a);
  GameObject* c = world.CreateObject("c", b);
  GameObject* side = world.CreateObject("side", a);

  WatchedChain() {
    watch.queue = &queue;
    c->transform().addWatch(watch);
  }
  ~WatchedChain() { c->transform().removeWatch(watch); }
  /// What a service does with its queue: takes everything out.
  size_t take() {
    size_t n = 0;
    for (TransformWatch* w : queue)
      if (w) {
        w->queued = false;
        ++n;
      }
    queue.clear();
    return n;
  }
};

TEST(TransformWatches, EveryChangeAboveQueuesTheWatchOnceWhetherOrNotAnythingWasRead) {
  WatchedChain t;
  // Nothing below root is ever read here: the whole chain stays stale from the first change on.
  struct Step {
    const char* what;
    std::function<void()> change;
    size_t queued;
  };
  const Step steps[] = {
      {"the root moves", [&] { t.root->transform().setPosition({1, 0, 0}); }, 1},
      {"the root moves again", [&] { t.root->transform().setPosition({2, 0, 0}); }, 1},
      {"a bone above turns", [&] { t.b->transform().setLocalRotation(Euler(0, 90, 0)); }, 1},
      {"twice between two takes", [&] {
         t.a->transform().setLocalPosition({0, 1, 0});
         t.root->transform().setPosition({3, 0, 0});
       }, 1},
      {"a sibling moves", [&] { t.side->transform().setLocalPosition({5, 0, 0}); }, 0},
      {"the watched one itself", [&] { t.c->transform().setLocalScale({2, 2, 2}); }, 1},
  };
  t.take();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const uint64_t before = t.c->transform().version();
    s.change();
    EXPECT_EQ(t.take(), s.queued);
    if (s.queued) EXPECT_GT(t.c->transform().version(), before);
  }
  // And the world matrix read at the end is the one of every change together.
  const Vec3 p = t.c->transform().position();
  EXPECT_NEAR(p.x, 3.0f, 1e-5f);
  EXPECT_NEAR(p.y, 1.0f, 1e-5f);
}

TEST(TransformWatches, ReparentingCarriesTheWatchAndCountsOnlyWatchedTrees) {
  WatchedChain t;
  GameObject* other = t.world.CreateObject("other");
  GameObject* plain = t.world.CreateObject("plain", t.root);
  const uint64_t start = t.world.hierarchyChanges();
  plain->transform().SetParent(&other->transform());
  EXPECT_EQ(t.world.hierarchyChanges(), start) << "no watch in the moved tree: nothing a service must look up again";
  t.b->transform().SetParent(&other->transform());
  EXPECT_EQ(t.world.hierarchyChanges(), start + 1);
  t.take();
  t.root->transform().setPosition({4, 0, 0});
  EXPECT_EQ(t.take(), 0u) << "the old parent no longer leads to the watch";
  other->transform().setPosition({0, 0, 7});
  EXPECT_EQ(t.take(), 1u);
  EXPECT_NEAR(t.c->transform().position().z, 7.0f, 1e-5f);
  t.c->transform().removeWatch(t.watch);
  other->transform().setPosition({0, 0, 8});
  EXPECT_EQ(t.take(), 0u) << "unlinked";
  t.c->transform().addWatch(t.watch);  // the fixture unlinks it
}

TEST(TransformWatches, SiblingsComingAndGoingKeepTheWayToTheWatch) {
  // The watched child moves to other places among its siblings as those before it leave; many siblings, more than
  // the quick record of which children lead to watches holds, are taken the slow way.
  WatchedChain t;
  std::vector<GameObject*> before;
  for (int i = 0; i < 70; ++i) before.push_back(t.world.CreateObject("s" + std::to_string(i), t.b));
  t.c->transform().SetParent(nullptr);
  t.c->transform().SetParent(&t.b->transform());  // now the last of 71 children of b
  const auto moveAndTake = [&](float x) {
    t.take();
    t.root->transform().setPosition({x, 0, 0});
    return t.take();
  };
  EXPECT_EQ(moveAndTake(1), 1u);
  for (GameObject* s : before) t.world.Destroy(s);
  t.world.step();
  EXPECT_EQ(moveAndTake(2), 1u) << "the only child of b now";
  GameObject* first = t.world.CreateObject("first", t.a);
  t.b->transform().SetParent(nullptr);
  t.b->transform().SetParent(&t.a->transform());  // a: side, first, b
  t.world.Destroy(first);
  t.world.step();
  EXPECT_EQ(moveAndTake(3), 1u);
  t.world.Destroy(t.side);
  t.world.step();
  EXPECT_EQ(moveAndTake(4), 1u) << "b is a's only child";
  EXPECT_NEAR(t.c->transform().position().x, 4.0f, 1e-5f);
}

TEST(TransformWatches, AParentLeadingToOneWatchedChildOrToSeveralReachesEachOfThem) {
  // `a` leads to c's watch alone, then to a second one on `side`, then to side's alone once c's is gone.
  WatchedChain t;
  TransformWatch other;
  other.queue = &t.queue;
  const auto moveAndTake = [&](float x) {
    t.take();
    t.root->transform().setPosition({x, 0, 0});
    return t.take();
  };
  EXPECT_EQ(moveAndTake(1), 1u);
  t.side->transform().addWatch(other);
  EXPECT_EQ(moveAndTake(2), 2u);
  t.c->transform().removeWatch(t.watch);
  EXPECT_EQ(moveAndTake(3), 1u);
  EXPECT_FALSE(t.watch.queued) << "only side's watch is reached";
  t.side->transform().removeWatch(other);
  EXPECT_EQ(moveAndTake(4), 0u);
  t.c->transform().addWatch(t.watch);  // the fixture unlinks it
  EXPECT_EQ(moveAndTake(5), 1u);
}

TEST(Components, ComponentChangesGrowWithEveryAddAndRemoval) {
  World world;
  GameObject* o = world.CreateObject("o");
  const uint32_t start = o->componentChanges();
  Probe* p = o->AddComponent<Probe>();
  EXPECT_GT(o->componentChanges(), start);
  const uint32_t added = o->componentChanges();
  world.Destroy(p);
  world.step();
  EXPECT_GT(o->componentChanges(), added);
}

}  // namespace
}  // namespace lb
