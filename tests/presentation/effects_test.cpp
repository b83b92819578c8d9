// Character and weapon effects answering their messages: which template is cloned where, how long it lives, the
// slide plume's watchdog, the weapon's trail and the hit pause.

#include "characters/character.hpp"
#include "characters/hit_pause_manager.hpp"
#include "motor/character_motor.hpp"
#include "motor/weapon.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/allocation_count.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/asset_registry.hpp"
#include "platform/scene/assets.hpp"
#include "presentation/character_effects.hpp"
#include "presentation/effect_burst.hpp"
#include "presentation/effect_pool.hpp"
#include "presentation/effect_spawn.hpp"
#include "presentation/material_asset.hpp"
#include "presentation/trail.hpp"
#include "presentation/weapon_effects.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace lb {
namespace {

// Sends character and weapon effect components the messages they answer, then finds the resulting
// clones by name among the world's root objects. Time moves only through fixed frames of 0.02 s,
// so lifetimes are checked as frame counts: 3 s is 150 frames. A test builds inactive templates,
// assigns them to the component's fields, sends a message, and steps frames to let clones move,
// expire or return to the pool. The later tests look at the pool's copy counts and allocations,
// and at the effect files themselves.
constexpr double kFrame = 0.02;

/// Calls `send` in its late step, as the motor sends its slide messages.
class LateSender : public Component {
  LB_COMPONENT(LateSender)
 public:
  // Must be set before the first frame is stepped: the late step calls it without a check, and
  // calling an empty std::function throws.
  std::function<void()> send;

 protected:
  void LateUpdate() override { send(); }
};
LB_REGISTER_COMPONENT(LateSender) {}

struct EffectScene : ::testing::Test {
  World world;
  EffectScene() {
    world.makeCurrent();
    Assets::setRoot(LB_ASSETS_DIR);
    // The pause is reached through static functions and is not part of the World built here, so a
    // zero pause on both entry and exit keeps one test's hit from slowing or failing the next.
    HitPauseManager::Pause(0, 0);
  }
  ~EffectScene() override { HitPauseManager::Pause(0, 0); }

  /// An inactive template object, as the asset registry keeps them.
  Ref<GameObject> effect(const char* name) {
    GameObject* o = world.CreateObject(name);
    // The 30 degree turn is a marker: a clone that lost the template's rotation would read 0
    // instead.
    o->transform().setEulerAngles(Vec3(0, 30, 0));
    o->SetActive(false);
    return o;
  }
  /// Live clones of a template, by name (the template itself is inactive and not found).
  std::vector<GameObject*> clones(const char* name) {
    std::vector<GameObject*> out;
    // Only roots are searched, so a clone parented under a character would not be counted. The
    // destroyed check matters because an object marked for destruction can remain listed until the
    // frame ends.
    for (GameObject* o : world.roots())
      if (o->name() == name && o->activeSelf() && !o->isDestroyed()) out.push_back(o);
    return out;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.stepFrame(kFrame);
  }
};

TEST_F(EffectScene, LandingDustIsBigFromTheThresholdOnAndLivesThreeSeconds) {
  GameObject* hero = world.CreateObject("Hero");
  hero->transform().setPosition(Vec3(2, 1, 0));
  auto* fx = hero->AddComponent<CharacterEffects>();
  fx->BigLand = effect("Big");
  fx->SmallLand = effect("Small");
  struct Case {
    float speed;
    const char* expected;
  };
  // 9.99 and 10 sit on either side of the threshold, which shows that 10 itself already counts as
  // a big landing.
  for (const Case c : {Case{0, "Small"}, Case{9.99f, "Small"}, Case{10, "Big"}, Case{30, "Big"}}) {
    // No frames pass between the cases, so earlier clones are still alive and each case has to be
    // measured as a difference. After all four there are two big and two small ones.
    const size_t big = clones("Big").size(), small = clones("Small").size();
    hero->SendMessage("OnLand", c.speed);
    // Comparing with a std::string compares the text, not the two pointers. The result is added as
    // 0 or 1, so the same pair of checks also proves that the other template was not cloned.
    EXPECT_EQ(clones("Big").size(), big + (c.expected == std::string("Big"))) << c.speed;
    EXPECT_EQ(clones("Small").size(), small + (c.expected == std::string("Small"))) << c.speed;
  }
  GameObject* dust = clones("Big").front();
  EXPECT_EQ(dust->transform().position(), Vec3(2, 1, 0));
  EXPECT_NEAR(dust->transform().eulerAngles().y, 30, 1e-3f) << "the template's rotation";
  EXPECT_EQ(dust->transform().parent(), nullptr);
  EXPECT_TRUE(dust->activeInHierarchy());

  // 149 frames end just before 3 s and two more reach 3.02 s, so the checks avoid frame 150, where
  // rounding of the summed time could decide the result.
  frames(149);  // 2.98 s
  EXPECT_EQ(clones("Big").size(), 2u);
  frames(2);
  EXPECT_EQ(clones("Big").size(), 0u);
  EXPECT_EQ(clones("Small").size(), 0u);

  // Unset templates are skipped; steps and hits clone at the given places.
  fx->BigLand = nullptr;
  // With the template unset, the message only has to pass without touching a null object.
  hero->SendMessage("OnLand", 50.0f);
  fx->Step = effect("Step");
  fx->Hit = effect("Spark");
  hero->SendMessage("OnStep", Vec3(1, 0, 2));
  Hit hit(Vec3(3, 1.5f, 0), Vec3(1, 0, 0), 10, nullptr, 0.1f, 0.05f);
  hero->SendMessage("OnHit", MessageArg::Of(hit));
  ASSERT_EQ(clones("Step").size(), 1u);
  EXPECT_EQ(clones("Step").front()->transform().position(), Vec3(1, 0, 2));
  ASSERT_EQ(clones("Spark").size(), 1u);
  EXPECT_EQ(clones("Spark").front()->transform().position(), Vec3(3, 1.5f, 0));
}

TEST_F(EffectScene, TheSlidePlumeLivesThroughAOneFrameGapAndEndsAfterTwo) {
  GameObject* hero = world.CreateObject("Hero");
  auto* fx = hero->AddComponent<CharacterEffects>();
  Ref<GameObject> plume = effect("Plume");
  // The sound loops, so it cannot end by itself during the test: when isPlaying turns false, the
  // watchdog has stopped it.
  auto* scrape = plume->AddComponent<AudioSource>();
  scrape->clip.path = "sounds/slide.json";
  scrape->loop = true;
  fx->Slide = plume;

  // The motor sends its slide messages in the late step, after the watchdog's Update.
  bool sliding = true;
  float x = 0;
  // The lambda holds `sliding` and `x` by reference, so the test can switch the messages off
  // between frames. `x` grows by one per message sent, so after five frames the plume must stand
  // at x = 5.
  hero->AddComponent<LateSender>()->send = [&] {
    if (sliding) hero->SendMessage("OnSlide", Vec3(x += 1, 0, 0));
  };
  frames(5);
  ASSERT_EQ(clones("Plume").size(), 1u);
  GameObject* live = clones("Plume").front();
  EXPECT_EQ(live->transform().position(), Vec3(5, 0, 0)) << "moved with every message";

  sliding = false;
  frames(1);
  sliding = true;
  frames(3);
  ASSERT_EQ(clones("Plume").size(), 1u);
  EXPECT_EQ(clones("Plume").front(), live) << "a one-frame gap keeps the same plume";

  sliding = false;
  frames(2);
  EXPECT_EQ(clones("Plume").front(), live) << "still there after two frames without a message";
  EXPECT_TRUE(live->GetComponent<AudioSource>()->isPlaying());
  frames(1);  // the watchdog lets it go: its sound stops, the object lingers 4 s
  EXPECT_FALSE(live->GetComponent<AudioSource>()->isPlaying());
  // The released plume is still lingering and active, so the new slide brings the count to two.
  // Reusing the old one would leave it at one.
  sliding = true;
  frames(1);
  EXPECT_EQ(clones("Plume").size(), 2u) << "the next slide makes a fresh plume";
  sliding = false;
  // 210 frames are 4.2 s. The second plume needs a few silent frames before it is let go and then
  // 4 s of lingering, so both are gone by then.
  frames(210);
  EXPECT_EQ(clones("Plume").size(), 0u);
}

TEST_F(EffectScene, WeaponHitsSparkAlwaysAndPauseOnlyWhenAskedWithTheHitsValues) {
  for (bool pauses : {false, true}) {
    SCOPED_TRACE(pauses);
    // The second pass must not see a pause from the first, and in the first pass the expected
    // duration of 0 is only meaningful from a cleared state.
    HitPauseManager::Pause(0, 0);
    GameObject* sword = world.CreateObject("Sword");
    auto* fx = sword->AddComponent<WeaponEffects>();
    fx->Hit = effect("Spark");
    fx->PerformPauses = pauses;
    frames(3);
    // Read with no frame stepped before the message, so the pause must start exactly the hit's
    // 0.05 s after this time. The 0.15 in the same hit is the pause's length.
    const float now = world.time().realtimeSinceStartup();
    Hit hit(Vec3(1, 1, 0), Vec3(1, 0, 0), 25, nullptr, 0.15f, 0.05f);
    sword->SendMessage("OnHitTarget", MessageArg::Of(hit));
    ASSERT_EQ(clones("Spark").size(), 1u);
    EXPECT_EQ(clones("Spark").front()->transform().position(), Vec3(1, 1, 0));
    EXPECT_FLOAT_EQ(HitPauseManager::duration(), pauses ? 0.15f : 0);
    if (pauses) EXPECT_FLOAT_EQ(HitPauseManager::start(), now + 0.05f);
    // A spark would outlive this pass and make the next one count two. Destruction completes at
    // the end of a frame, hence the single frame below.
    world.Destroy(clones("Spark").front());
    world.Destroy(sword);
    frames(1);
  }
}

TEST_F(EffectScene, AttackSequencesDriveTheWeaponTrailAndItsMaterial) {
  GameObject* sword = world.CreateObject("Sword");
  GameObject* ribbon = world.CreateObject("Ribbon", sword);
  ribbon->AddComponent<MeshFilter>();
  auto* renderer = ribbon->AddComponent<MeshRenderer>();
  // Kept as a separate value, so the renderer's material can be compared with it after the
  // component has swapped it out and back.
  const Material own = Material::Unlit(Color(1, 1, 1, 0.8f));
  renderer->material = own;
  auto* trail = ribbon->AddComponent<Trail>();
  auto* fx = sword->AddComponent<WeaponEffects>();
  fx->Trail = trail;

  sword->SendMessage("OnInitiateAttack");
  EXPECT_EQ(trail->fadeTarget(), 1);
  Attack heavy;
  heavy.TrailMaterialOverride.path = "materials/trail_gold.json";
  sword->SendMessage("OnAttack", MessageArg::Of(heavy));  // no swing template: the trail still changes
  // Looked up after the attack by the same path the attack carried. The null check has to stop the
  // test here, because the next checks dereference the result.
  const Material* gold = MaterialAssets::Find(heavy.TrailMaterialOverride);
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(renderer->material, *gold);
  EXPECT_TRUE(gold->transparent && gold->twoSided && !gold->lit);

  fx->Attack = effect("Swing");
  sword->transform().setPosition(Vec3(0, 1, 0));
  sword->SendMessage("OnAttack", MessageArg::Of(Attack::Default()));
  EXPECT_EQ(renderer->material, own) << "an attack without an override restores the trail's own material";
  ASSERT_EQ(clones("Swing").size(), 1u);
  EXPECT_EQ(clones("Swing").front()->transform().position(), Vec3(0, 1, 0));

  sword->SendMessage("OnFinishAttack");
  EXPECT_EQ(trail->fadeTarget(), 0);

  // A missing material file is named once and the trail keeps its own material.
  LogCapture log;
  // The capture above begins after the working attacks, so its count covers just the two sends
  // below. Both name the same missing path, yet one error is expected.
  Attack broken;
  broken.TrailMaterialOverride.path = "materials/no_such.json";
  sword->SendMessage("OnAttack", MessageArg::Of(broken));
  sword->SendMessage("OnAttack", MessageArg::Of(broken));
  EXPECT_EQ(renderer->material, own);
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("materials/no_such.json"));
}

// The shipped effect templates: they load, they never collide, and hard landings throw bigger dust.
TEST_F(EffectScene, AnEffectComesBackFromItsPoolFreshAndASteadyStreamAllocatesNothing) {
  Ref<GameObject> puff = effect("Puff");
  puff->AddComponent<EffectBurst>();
  GameObject* piece = world.CreateObject("Piece", puff.get());
  piece->transform().setLocalPosition(Vec3(0.5f, 0, 0));
  GameObject* hero = world.CreateObject("Hero");
  auto* fx = hero->AddComponent<CharacterEffects>();
  fx->Step = puff;
  EffectPool& pool = world.service<EffectPool>();
  // One copy is made ahead, so the first step can take it and the second step has exactly that
  // copy to get back.
  pool.Warm(puff, 1);

  hero->SendMessage("OnStep", Vec3(1, 0, 0));
  ASSERT_EQ(clones("Puff").size(), 1u);
  Ref<GameObject> first = clones("Puff").front();
  // The raw pointer is kept for identity only. The Ref reads none once the effect is spent, while
  // the pool still holds the object, so only this pointer can show that the same copy returns.
  GameObject* firstObject = first.get();
  frames(20);  // the burst moves and shrinks its piece
  EXPECT_NE(firstObject->transform().GetChild(0)->localScale(), Vec3(1));
  // With the 20 frames before, this makes 160 frames or 3.2 s.
  frames(140);  // past its 3 s
  EXPECT_TRUE(clones("Puff").empty());
  EXPECT_FALSE(first) << "a Ref to a spent effect reads none, as for a destroyed one";
  EXPECT_EQ(world.Find("Puff"), nullptr);

  hero->SendMessage("OnStep", Vec3(4, 0, 0));
  ASSERT_EQ(clones("Puff").size(), 1u);
  GameObject* second = clones("Puff").front();
  EXPECT_EQ(second, firstObject) << "the same copy, from the pool";
  EXPECT_EQ(second->transform().position(), Vec3(4, 0, 0));
  EXPECT_NEAR(second->transform().eulerAngles().y, 30, 1e-3f);
  EXPECT_EQ(second->transform().GetChild(0)->localPosition(), Vec3(0.5f, 0, 0)) << "its piece starts over";
  EXPECT_EQ(second->transform().GetChild(0)->localScale(), Vec3(1));
  EXPECT_EQ(second->GetComponent<EffectBurst>()->Lifetime, puff->GetComponent<EffectBurst>()->Lifetime);

  // A step every 10 frames keeps 16 copies alive at once: once the pool holds them, nothing more is made.
  for (int i = 0; i < 200; ++i) {
    if (i % 10 == 0) hero->SendMessage("OnStep", Vec3(i, 0, 0));
    world.stepFrame(kFrame);
  }
  const size_t copies = pool.idleCount() + pool.liveCount();
  // Read after the warm-up round, so the difference covers message sending, cloning from the pool
  // and frame stepping together.
  const size_t before = AllocationCount();
  for (int i = 0; i < 200; ++i) {
    if (i % 10 == 0) hero->SendMessage("OnStep", Vec3(i, 0, 0));
    world.stepFrame(kFrame);
  }
  EXPECT_EQ(AllocationCount() - before, 0u);
  EXPECT_EQ(pool.idleCount() + pool.liveCount(), copies);
}

TEST_F(EffectScene, APoolWarmsForTheTreesThatAreOnAndForAnotherWhenItSwitchesOn) {
  Ref<GameObject> puff = effect("Puff");
  auto stepper = [&](const char* name, GameObject* parent) {
    GameObject* o = world.CreateObject(name, parent);
    o->AddComponent<CharacterEffects>()->Step = puff;
    return o;
  };
  GameObject* played = world.CreateObject("LevelA");
  stepper("Soldier", played);
  // The ambush is off but its level is on, whereas LevelB is off at its root. The two cases must
  // be told apart, since the waiting character can be switched on in the middle of play.
  GameObject* ambush = world.CreateObject("Ambush", played);
  ambush->SetActive(false);
  stepper("Waiting", ambush);
  GameObject* other = world.CreateObject("LevelB");
  other->SetActive(false);
  stepper("Elsewhere", other);
  EffectPool& pool = world.service<EffectPool>();
  // The number of copies one user needs, worked out from how often steps come. Soldier and Waiting
  // give twice this amount, and Elsewhere adds a third share once its level is on.
  const size_t each = AliveAtOnce(CharacterMotor::kStepInterval);
  auto copies = [&] { return pool.idleCount() + pool.liveCount(); };

  world.AnnounceSceneLoaded();
  EXPECT_EQ(copies(), 2 * each) << "the level that is on, its waiting ambush included; not the other level";
  other->SetActive(true);
  frames(1);
  EXPECT_EQ(copies(), 3 * each) << "a level switched on is counted at the end of that frame";
  world.AnnounceSceneLoaded();
  frames(1);
  EXPECT_EQ(copies(), 3 * each) << "the same users counted again ask for nothing more";
}

TEST_F(EffectScene, ShippedEffectsLoadWithoutCollidersAndTheHardLandingDustIsBigger) {
  AssetRegistry& assets = world.service<AssetRegistry>();
  const char* files[] = {"dust_small", "dust_big", "step", "slide_plume", "spark_burst", "swing", "hurt"};
  for (const char* name : files) {
    GameObject* t = assets.Template(std::string("prefabs/effects/") + name + ".json");
    ASSERT_NE(t, nullptr) << name;
    // Walks the whole tree with an explicit stack, since a collider on a nested child would
    // disturb play as much as one on the root.
    std::vector<GameObject*> stack{t};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      for (const auto& c : o->components()) {
        const std::string& type = c->componentType().name;
        EXPECT_TRUE(type != "BoxCollider" && type != "CapsuleCollider" && type != "Rigidbody") << name << ": " << type;
      }
      for (size_t i = 0; i < o->transform().childCount(); ++i) stack.push_back(&o->transform().GetChild(i)->gameObject());
    }
  }
  // Adds up width × height × depth over the direct children, each of which must carry a
  // MeshFilter. Deeper objects and transform scale are not counted.
  auto volume = [&](const char* file) {
    float sum = 0;
    const Transform& root = assets.Template(file)->transform();
    for (size_t i = 0; i < root.childCount(); ++i) {
      const Vec3 size = root.GetChild(i)->gameObject().GetComponent<MeshFilter>()->size;
      sum += size.x * size.y * size.z;
    }
    return sum;
  };
  EXPECT_GT(volume("prefabs/effects/dust_big.json"), 4 * volume("prefabs/effects/dust_small.json"));
}

}  // namespace
}  // namespace lb
