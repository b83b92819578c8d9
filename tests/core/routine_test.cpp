/*
 * Runs coroutines on a Runner component and checks when they resume, what ends them and what they
 * allocate. Runner's routines leave their traces in its log and its call counter, and the tests
 * step a World by an exact number of frames before reading them. Waits are worked out for the
 * default frame of 1/60 s.
 */
#include "probe.hpp"

#include "platform/core/allocation_count.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {

class Runner : public Component {
  LB_COMPONENT(Runner)
 public:
  std::vector<std::string> log;
  int calls = 0;
  void Tick() { ++calls; }

  Routine waitThenMark(float seconds) {
    log.push_back("begin");
    co_await WaitForSeconds{seconds};
    // The frame number shows in which frame the wait ended, not just that it did.
    log.push_back("after " + std::to_string(world().time().frameCount));
  }
  Routine inner() {
    log.push_back("inner");
    co_await NextFrame{};
    log.push_back("inner done");
  }
  Routine count() {
    co_await NextFrame{};
    ++calls;
  }
  // Awaiting count() makes each start cost two routines, so reuse is tested for nested ones too.
  Routine countNested() { co_await count(); }
  Routine outer() {
    co_await inner();
    log.push_back("outer done");
    co_await EndOfFrame{};
    log.push_back("end of frame");
  }
};
LB_REGISTER_COMPONENT(Runner) { type.method<&Runner::Tick>("Tick"); }

TEST(Routines, WaitForSecondsRunsOnGameTime) {
  World world;
  auto* r = world.CreateObject("o")->AddComponent<Runner>();
  r->StartCoroutine(r->waitThenMark(0.5f));
  EXPECT_EQ(r->log, std::vector<std::string>{"begin"});  // runs at once up to its first wait
  // 29 frames are 29/60 ≈ 0.483 s, still short of 0.5.
  world.step(29);
  EXPECT_EQ(r->log.size(), 1u);
  world.step(1);  // frame 30: game time reaches 0.5
  ASSERT_EQ(r->log.size(), 2u);
  EXPECT_EQ(r->log[1], "after 30");
}

TEST(Routines, StartingRoutinesInPlayAllocatesNothingOnceAsManyHaveRunAtOnce) {
  World world;
  auto* r = world.CreateObject("o")->AddComponent<Runner>();
  auto burst = [&] {
    for (int i = 0; i < 40; ++i) r->StartCoroutine(r->countNested());  // more than the world keeps spare at first
    world.step(3);
  };
  // The first burst lets the storage grow, and the second is measured. count() leaves the log
  // alone, because a growing vector would add allocations of its own.
  burst();
  const size_t before = AllocationCount();
  burst();
  EXPECT_EQ(AllocationCount() - before, 0u) << "entries and frames of ended routines serve the next ones";
  // Two bursts of 40 routines with one call each.
  EXPECT_EQ(r->calls, 80);
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST(Routines, PausedTimeHoldsWaitsAndDelayedCalls) {
  World world;
  auto* r = world.CreateObject("o")->AddComponent<Runner>();
  r->StartCoroutine(r->waitThenMark(0.1f));
  r->Invoke("Tick", 0.1f);
  world.setTimeScale(0);
  world.step(100);
  EXPECT_EQ(r->log.size(), 1u);
  EXPECT_EQ(r->calls, 0);
  world.setTimeScale(1);
  // Six frames of 1/60 s make up the 0.1 s, so none of the 100 paused frames may have counted.
  world.step(6);
  EXPECT_EQ(r->log.size(), 2u);
  EXPECT_EQ(r->calls, 1);
}

TEST(Routines, NestedRoutinesFramesAndEndOfFrame) {
  World world;
  auto* r = world.CreateObject("o")->AddComponent<Runner>();
  r->StartCoroutine(r->outer());
  // Starting outer() runs straight into inner() up to its NextFrame, before any step.
  EXPECT_EQ(r->log, std::vector<std::string>{"inner"});
  world.step();
  // One step is enough: inner() ends, outer() goes on in the same frame, and that frame's end is
  // still ahead.
  EXPECT_EQ(r->log, (std::vector<std::string>{"inner", "inner done", "outer done", "end of frame"}));
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST(Routines, StopWithOwnerDestructionAndDeactivationButNotDisable) {
  World world;
  GameObject* o = world.CreateObject("o");
  auto* r = o->AddComponent<Runner>();
  r->StartCoroutine(r->waitThenMark(0.05f));
  r->setEnabled(false);
  world.step(5);
  EXPECT_EQ(r->log.size(), 2u);  // disabling the component does not stop it

  r->StartCoroutine(r->waitThenMark(0.05f));
  o->SetActive(false);
  o->SetActive(true);
  // The wait is three frames long, so five would have finished it. The log gains just the "begin"
  // of the second start, and reactivation does not resume the routine.
  world.step(5);
  EXPECT_EQ(r->log.size(), 3u);  // deactivation stopped the second one

  r->StartCoroutine(r->waitThenMark(0.05f));
  world.Destroy(o);
  world.step(5);
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST(Routines, InvokeOfUnknownOperationIsAnError) {
  World world;
  auto* r = world.CreateObject("o")->AddComponent<Runner>();
  LogCapture log;
  // No step follows: the name is checked at the call, not when the delay runs out.
  r->Invoke("Nope", 0);
  EXPECT_TRUE(log.contains("Runner has no operation Nope"));
}

}  // namespace
}  // namespace lb
