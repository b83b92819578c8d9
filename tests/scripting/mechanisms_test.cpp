// Level mechanisms: cycling platforms, movers, scaling, delayed disabling, reset on death, random audio, and the
// death and fall zones.

#include "script_fixture.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/random.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/screen.hpp"
#include "platform/ui/rect_transform.hpp"
#include "scripting/death_trigger.hpp"
#include "scripting/delayed_disable.hpp"
#include "scripting/fall_trigger.hpp"
#include "scripting/move_towards.hpp"
#include "scripting/move_towards_ui.hpp"
#include "scripting/random_audio.hpp"
#include "scripting/reset_on_death.hpp"
#include "scripting/scale.hpp"

#include <set>

namespace lb::test {
namespace {

// Holds one default Cycle at the origin and drives the world by frame length, so that a test can
// count time in hundredths of a second. The scene has to be declared before the cycle: members are
// initialised in order, and the cycle's initialiser creates its object in that scene.
struct Platform : ::testing::Test {
  ScriptScene s;
  Cycle* cycle = s.object("Platform")->AddComponent<Cycle>();
  float x() const { return cycle->transform().position().x; }
  /// Frames of exactly `dt` game seconds (no fixed steps matter here).
  void frames(int n, double dt = 0.01) {
    for (int i = 0; i < n; ++i) s.world.stepFrame(dt);
  }
  // The phase the cycle is in, read from its state by name. The tests meet 1, resting out, and 3,
  // resting at home.
  int step() { return stateOf<int>(*cycle, "_step"); }
};

TEST_F(Platform, LoopsOutAndHomeWithEasingAndPauses) {
  cycle->Target = CycleTarget::Loop;
  cycle->HomePauseDuration = cycle->OutPauseDuration = 0.5f;
  cycle->Shift = Vec3(4, 0, 0);
  // One round lasts 3 s: 1 s out, 0.5 s of pause, 1 s home, 0.5 s of pause. The positions follow
  // the smoothstep curve 3t^2 - 2t^3, which gives 0.15625 at a quarter of the way and 0.5 at half,
  // times the shift of 4.
  const struct {
    int frames;  // of 0.01 s, cumulative
    float x;
  } track[] = {{25, 4 * 0.15625f}, {50, 2}, {100, 4}, {150, 4}, {200, 2}, {250, 0}, {300, 0}, {325, 4 * 0.15625f}};
  int done = 0;
  for (const auto& point : track) {
    // The rows count frames from the start, so only the difference to the row before is run. The
    // last row lies 0.25 s into the second round and must match the first.
    frames(point.frames - done);
    done = point.frames;
    EXPECT_NEAR(x(), point.x, 1e-3f) << "at " << point.frames * 0.01 << " s";
  }
}

TEST_F(Platform, APhaseEndingInsideAFrameSpendsTheRestOnTheNext) {
  cycle->Target = CycleTarget::Loop;
  cycle->OutPauseDuration = 0.5f;
  cycle->Travel = 0.96f;
  // At one second per trip the remaining 0.04 of the way takes 0.04 s, which leaves 0.06 s of this
  // frame for the pause: 0.06 / 0.5 = 0.12. _pause is therefore the spent fraction of the pause,
  // not seconds.
  frames(1, 0.1);
  EXPECT_EQ(cycle->Travel, 1);
  EXPECT_EQ(step(), 1) << "outPause";
  EXPECT_NEAR(stateOf<float>(*cycle, "_pause"), 0.12f, 1e-5f);
}

TEST_F(Platform, TargetChangesTurnAMovingCycleAtOnceAndARestingOneAfterItsPause) {
  frames(1);
  EXPECT_EQ(step(), 3) << "the default cycle rests at home";
  cycle->Target = CycleTarget::Out;  // as a CycleTargetToggle would, with no home pause
  frames(1);
  EXPECT_GT(cycle->Travel, 0);
  // This brings the cycle to about 0.41 of the way out, so it is still moving when the target
  // changes and has to turn short of the end.
  frames(40);
  cycle->Target = CycleTarget::Home;
  const float travel = cycle->Travel;
  frames(1);
  EXPECT_LT(cycle->Travel, travel) << "turned back from where it was";

  cycle->Target = CycleTarget::Loop;
  cycle->OutPauseDuration = 0.3f;
  // The bound of 300 frames, 3 s, makes a cycle that never rests out fail the assertion below
  // instead of hanging the test.
  for (int i = 0; i < 300 && step() != 1; ++i) frames(1);
  ASSERT_EQ(step(), 1) << "resting out";
  cycle->Target = CycleTarget::Home;
  // 0.25 s still lies within the pause of 0.3 s, and the ten frames after it pass its end. A new
  // target does not cut a rest short.
  frames(25);
  EXPECT_EQ(cycle->Travel, 1) << "still resting out";
  frames(10);
  EXPECT_LT(cycle->Travel, 1);
}

// A trip of zero duration uses up no time, so handing the rest of a frame on from phase to phase
// could go round for ever. Returning from the frames is the whole check.
TEST_F(Platform, ALoopWithoutDurationsStillEndsItsFrame) {
  cycle->Target = CycleTarget::Loop;
  cycle->ForwardDuration = cycle->BackwardDuration = 0;
  frames(3);
  SUCCEED();
}

// The screen size puts the middle of the view at pixel (640, 360) and the camera stands 10 units
// from the origin; the UI test counts on both. The tag matters too, since MoveTowards stands still
// without a main camera.
struct Movers : ::testing::Test {
  ScriptScene s;
  GameObject* cam = nullptr;
  void SetUp() override {
    Screen::setSize(1280, 720);
    cam = s.world.BeginObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition(Vec3(0, 0, -10));
    cam->AddComponent<Camera>();
    s.world.FinishConstruction(cam);
  }
};

TEST_F(Movers, MoveTowardsArrivesOnceAndSaysSo) {
  GameObject* goal = s.object("Goal", nullptr, Vec3(1, 0, 0));
  GameObject* ball = s.object("Ball");
  auto* probe = ball->AddComponent<MessageProbe>();
  // The class keyword makes the name mean the type even where a function called MoveTowards is in
  // scope.
  auto* mover = ball->AddComponent<class MoveTowards>();
  mover->Speed = 4;
  mover->SetTargetSpeed(4);
  mover->Target = goal;
  // With speed and target speed both 4, a frame of 0.02 s covers 0.08, so twelve frames reach
  // 0.96. The 0.04 left is less than one step, and the thirteenth frame lands exactly on the goal.
  s.frame(12);
  EXPECT_NEAR(ball->transform().position().x, 0.96f, 1e-4f);
  s.frame(1);
  EXPECT_EQ(ball->transform().position(), goal->transform().position());
  EXPECT_EQ(probe->arrivals, std::vector<GameObject*>{goal});
  EXPECT_EQ(mover->Target.get(), nullptr) << "stops on arrival";

  // Already within a step of its target: snaps there without a word.
  goal->transform().setPosition(Vec3(1.01f, 0, 0));
  // The arrival cleared Target, so the mover needs it again before it will go anywhere.
  mover->Target = goal;
  s.frame(3);
  EXPECT_EQ(ball->transform().position().x, 1.01f);
  EXPECT_EQ(probe->arrivals.size(), 1u);
}

TEST_F(Movers, MoveTowardsSlowsToAStopAndStaysStopped) {
  GameObject* goal = s.object("Goal", nullptr, Vec3(1000, 0, 0));
  auto* mover = s.object("Ball")->AddComponent<class MoveTowards>();
  mover->Speed = 4;
  mover->Target = goal;
  // No target speed was set, so the speed decays towards zero, losing 0.02 of itself each frame: 4
  // * 0.98^50 is about 1.46 after one second. The goal is far enough away that no arrival
  // interferes.
  s.frame(50);
  EXPECT_NEAR(mover->Speed, 4 * std::pow(0.98f, 50), 1e-3f) << "a time constant of about a second";
  // A speed of exactly zero is final: a higher target speed does not set the mover going again.
  // Only writing Speed itself does.
  mover->Speed = 0;
  mover->SetTargetSpeed(5);
  const Vec3 at = mover->transform().position();
  s.frame(10);
  EXPECT_EQ(mover->transform().position(), at);
  EXPECT_EQ(mover->Speed, 0);

  s.world.Destroy(cam);
  mover->Speed = 4;
  s.frame(2);
  EXPECT_EQ(mover->transform().position(), at) << "no main camera: nothing moves";
}

TEST_F(Movers, MoveTowardsUIFliesToAnElementAndLandsAtDepthZero) {
  GameObject* counter = s.object("Counter");
  auto* rect = counter->AddComponent<RectTransform>();
  // The centre anchor is pixel (640, 360), so the element sits at (940, 560), to the right of and
  // above the middle where the coin starts.
  rect->anchoredPosition = Vec2(300, 200);  // no parent: screen pixels from the screen's centre anchor
  GameObject* coin = s.object("Coin", nullptr, Vec3(0, 0, 0));
  auto* probe = coin->AddComponent<MessageProbe>();
  auto* mover = coin->AddComponent<MoveTowardsUI>();
  mover->Target = counter;
  mover->Z = 2;
  mover->SetTargetSpeed(1);
  Camera& camera = *cam->GetComponent<Camera>();
  s.frame(5);
  // The coin starts at depth 10. Its position is taken now, while it is still under way, and
  // judged after the landing.
  const Vec3 midway = camera.WorldToScreenPoint(coin->transform().position());
  EXPECT_LT(midway.z, 10) << "the depth approaches 2";
  s.frame(60);
  ASSERT_EQ(probe->arrivals, std::vector<GameObject*>{counter});
  EXPECT_GT(midway.x, 640) << "flying towards the element";
  EXPECT_GT(midway.y, 360);
  // Depth 0 under a perspective camera is its eye point, whatever the pixel.
  EXPECT_NEAR(Distance(coin->transform().position(), camera.ScreenToWorldPoint(Vec3(rect->screenPoint(), 0))), 0, 1e-4f);
}

TEST(Mechanisms, ScaleEasesEverCloser) {
  ScriptScene s;
  auto* scale = s.object("Balloon")->AddComponent<Scale>();
  scale->Target = Vec3(3, 1, 1);
  scale->Speed = 10;
  // Each frame closes Speed * dt = 10 * 0.02 = 0.2 of the remaining gap, so the first goes from 1
  // to 1 + 0.2 * 2 = 1.4. After a hundred more the gap is far below the tolerance.
  s.frame();
  EXPECT_NEAR(scale->transform().localScale().x, 1.4f, 1e-5f);
  s.frame(100);
  EXPECT_NEAR(scale->transform().localScale().x, 3, 1e-4f);
  EXPECT_EQ(scale->transform().localScale().y, 1);
}

TEST(Mechanisms, DelayedDisableRestartsItsTimerWhenSwitchedOnAgain) {
  ScriptScene s;
  GameObject* flash = s.object("Flash");
  auto* off = flash->AddComponent<DelayedDisable>();
  off->Delay = 0.1f;
  // The delay is five frames of 0.02 s. Checking after four and after six keeps the test clear of
  // rounding at the exact moment.
  s.frame(4);
  EXPECT_TRUE(flash->activeSelf());
  s.frame(2);
  EXPECT_FALSE(flash->activeSelf());
  flash->SetActive(true);
  s.frame(4);
  EXPECT_TRUE(flash->activeSelf());
  // Delay is read while the timer runs, not just when it starts, so lowering it ends the current
  // countdown on the next frame.
  off->Delay = 0;
  s.frame(1);
  EXPECT_FALSE(flash->activeSelf());
}

TEST(Mechanisms, ResetOnDeathReloadsTheSceneAfterItsDelayOfGameTime) {
  ScriptScene s;
  std::vector<std::string> loads;
  s.world.setSceneName("Scene_1");
  // Replaces the real loading with a record of the names asked for, so no scene file is needed and
  // a repeated load would show.
  s.world.setSceneLoader([&](World&, const std::string& name) {
    loads.push_back(name);
    return true;
  });
  GameObject* hero = s.object("Hero");
  hero->AddComponent<ResetOnDeath>()->Delay = 3;
  hero->SendMessage("Die");
  s.frame(100);
  s.world.setTimeScale(0);  // paused: the countdown waits
  s.frame(100);
  s.world.setTimeScale(1);
  // 100 + 49 frames make 2.98 s of game time, just short of the delay of 3 s; two more make 3.02
  // s. The paused frames add nothing.
  s.frame(49);
  EXPECT_TRUE(loads.empty());
  s.frame(2);
  EXPECT_EQ(loads, std::vector<std::string>{"Scene_1"});
}

TEST(Mechanisms, RandomAudioPicksEachClipAlikeAndNeedsClipsAndASource) {
  ScriptScene s;
  AudioSystem::Settings quiet;
  quiet.silent = true;
  s.world.service<AudioSystem>().configure(quiet);
  GameObject* o = s.object("Birds");
  auto* source = o->AddComponent<AudioSource>();
  source->playOnAwake = false;
  auto* birds = o->AddComponent<RandomAudio>();
  EXPECT_EQ(birds->lastPick(), -1) << "no clips: nothing at awake";
  // Has to come before the loop, which uses lastPick as an array index: without clips it is -1.
  birds->Clips = {{"sounds/click.json"}, {"sounds/coin.json"}, {"sounds/step.json"}};
  int counts[3] = {};
  for (int i = 0; i < 3000; ++i) {
    birds->Play();
    ++counts[birds->lastPick()];
  }
  // 3000 plays over three clips give 1000 each on average with a standard deviation of about 26,
  // so a margin of 100 is nearly four deviations.
  for (int c : counts) EXPECT_NEAR(c, 1000, 100);
  EXPECT_EQ(source->clip, birds->Clips[static_cast<size_t>(birds->lastPick())]);
  EXPECT_TRUE(source->isPlaying());
}

// Objects of one name, and clones that keep it, pick on their own; the world's seed alone decides the run.
TEST(Mechanisms, RandomAudioPicksIndependentlyOfNamesAndRepeatsWithTheSeed) {
  // Builds a fresh world from the seed and returns 18 picks: nine made at awake, by eight chimes
  // and a clone, then nine made by Play in the same order.
  auto picks = [](uint64_t seed) {
    ScriptScene s;
    AudioSystem::Settings quiet;
    quiet.silent = true;
    s.world.service<AudioSystem>().configure(quiet);
    // Seeding has to come before the chimes are built, because they already draw their first pick
    // when their construction finishes.
    s.world.service<Random>().Seed(seed);
    std::vector<RandomAudio*> chimes;
    for (int i = 0; i < 8; ++i) {
      GameObject* o = s.world.BeginObject("Chime");
      o->AddComponent<AudioSource>()->playOnAwake = false;
      auto* chime = o->AddComponent<RandomAudio>();
      // The clips are set between BeginObject and FinishConstruction so that they are there at
      // awake; otherwise the first picks would all be -1.
      chime->Clips = {{"sounds/click.json"}, {"sounds/coin.json"}, {"sounds/step.json"}, {"sounds/jump.json"}};
      s.world.FinishConstruction(o);
      chimes.push_back(chime);
    }
    chimes.push_back(s.world.Clone(chimes[0]->gameObject())->GetComponent<RandomAudio>());
    std::vector<int> out;
    for (RandomAudio* chime : chimes) out.push_back(chime->lastPick());
    for (RandomAudio* chime : chimes) {
      chime->Play();
      out.push_back(chime->lastPick());
    }
    return out;
  };
  std::vector<int> run = picks(7);
  EXPECT_GT(std::set<int>(run.begin(), run.begin() + 9).size(), 1u) << "eight Chimes and a clone all picked alike";
  EXPECT_NE(std::vector<int>(run.begin(), run.begin() + 9), std::vector<int>(run.begin() + 9, run.end()))
      << "the second plays repeat the first";
  EXPECT_EQ(picks(7), run);
  EXPECT_NE(picks(8), run);
}

struct Zones : ::testing::Test {
  ScriptScene s;
  void SetUp() override { s.floor(); }
  Collider& capsuleOf(CharacterMotor& m) { return *m.GetComponent<CapsuleCollider>(); }
};

TEST_F(Zones, DeathZoneSendsDieToTheObjectThatEntered) {
  GameObject* pit = s.world.BeginObject("Pit");
  // The box of size 2 reaches from x = 4 to 6 and from the floor up to y = 2, so the hero placed
  // at x = 5 stands inside it from the start. One Die is expected although the overlap lasts.
  pit->transform().setPosition(Vec3(5, 1, 0));
  auto* box = pit->AddComponent<BoxCollider>();
  box->size = Vec3(2);
  box->isTrigger = true;
  pit->AddComponent<DeathTrigger>();
  s.world.FinishConstruction(pit);
  CharacterMotor* hero = s.character("Hero", Vec3(5, 0, 0));
  auto* probe = hero->gameObject().AddComponent<MessageProbe>();
  s.frame(2);
  EXPECT_EQ(probe->dies, 1);

  // A collider on a child object: "Die" reaches that child's components only.
  GameObject* shield = s.object("Shield", &hero->gameObject());
  auto* shieldProbe = shield->AddComponent<MessageProbe>();
  pit->GetComponent<DeathTrigger>()->SendTriggerEnter(*shield->AddComponent<BoxCollider>());
  EXPECT_EQ(shieldProbe->dies, 1);
  EXPECT_EQ(probe->dies, 1);
}

// The trigger callbacks are called by hand, so the characters can stand well apart and no overlap
// is needed. The crate stands for a collider without a CharacterMotor, which the zone has to pass
// over.
TEST_F(Zones, FallZoneFellsOnlyCharactersThatCanFallAndNeverItsOwner) {
  CharacterMotor* owner = s.character("Brute", Vec3(0));
  GameObject* reach = s.object("Reach", &owner->gameObject());
  auto* zone = reach->AddComponent<FallTrigger>();
  CharacterMotor* victim = s.character("Hero", Vec3(3, 0, 0));
  CharacterMotor* sturdy = s.character("Golem", Vec3(-3, 0, 0), [](GameObject&, CharacterMotor& m) { m.CanBeMadeToFall = false; });
  GameObject* crate = s.object("Crate");
  s.frame(5);

  zone->SendTriggerStay(capsuleOf(*owner));
  zone->SendTriggerStay(capsuleOf(*sturdy));
  zone->SendTriggerStay(*crate->AddComponent<BoxCollider>());
  EXPECT_FALSE(owner->IsFalling());
  EXPECT_FALSE(sturdy->IsFalling());
  zone->SendTriggerEnter(capsuleOf(*victim));
  EXPECT_TRUE(victim->IsFalling());

  // A felled owner fells nobody.
  CharacterMotor* late = s.character("Late", Vec3(6, 0, 0));
  s.frame(2);
  owner->KnockOut(false);
  zone->SendTriggerEnter(capsuleOf(*late));
  EXPECT_FALSE(late->IsFalling());
}

}  // namespace
}  // namespace lb::test
