// The HUD: enemy health bars over the characters in view, the bar itself, inventory counters and the frame label.

#include "characters/character_health.hpp"
#include "characters/character_inventory.hpp"
#include "characters/character_name.hpp"
#include "motor_fixture.hpp"
#include "platform/core/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_service.hpp"
#include "platform/render/screen.hpp"
#include "platform/scene/dump.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "presentation/enemy_display_manager.hpp"
#include "presentation/fps_display.hpp"
#include "presentation/health_bar.hpp"
#include "presentation/health_bar_pool.hpp"
#include "presentation/inventory_count.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace lb {
namespace {

using test::MotorScene;

/// A rectangle child of `parent` filling it.
RectTransform* part(World& world, const char* name, GameObject* parent) {
  GameObject* o = world.CreateObject(name, parent);
  auto* rect = o->AddComponent<RectTransform>();
  // Anchors at opposite corners with no extra size tie the rectangle to its parent's edges, so it
  // follows any change of the parent's size.
  rect->anchorMin = Vec2(0);
  rect->anchorMax = Vec2(1);
  rect->sizeDelta = Vec2(0);
  return rect;
}

/// A bar: background, fill and name, wired to a `HealthBar` on the root.
HealthBar* makeBar(World& world, GameObject* parent, bool active = true) {
  GameObject* root = world.CreateObject("Bar", parent);
  root->AddComponent<RectTransform>()->sizeDelta = Vec2(100, 12);
  auto* bar = root->AddComponent<HealthBar>();
  bar->BackgroundRect = part(world, "Background", root);
  // The fill is a child of the background, so its right anchor is a fraction of the background's
  // width: 0.25 covers a quarter of it.
  bar->FillRect = part(world, "Fill", &bar->BackgroundRect->gameObject());
  GameObject* name = &part(world, "Name", root)->gameObject();
  bar->Name = name->AddComponent<Text>();
  // Switched off only after everything is wired. A prototype is passed as inactive so that it does
  // not show as a bar itself.
  root->SetActive(active);
  return bar;
}

/// Counts how many of it were ever made (templates and their clones alike).
class MadeCount : public Component {
  LB_COMPONENT(MadeCount)
 public:
  MadeCount() { ++made; }
  // Shared by the whole test program and never reset, so a test has to compare it with a value
  // read beforehand.
  static inline int made = 0;
};
LB_REGISTER_COMPONENT(MadeCount) {}

struct Hud : ::testing::Test {
  MotorScene s;
  GameObject* canvas = nullptr;
  Camera* camera = nullptr;

  void SetUp() override {
    // The screen size is static and outlives the scene. Pixel positions below are computed from
    // 1280 × 720, and TearDown puts the same size back for whatever runs next.
    Screen::setSize(1280, 720);
    s.floor();
    GameObject* eye = s.world.CreateObject("Main Camera");
    eye->setTag("MainCamera");
    eye->transform().setPosition(Vec3(0, 1.5f, -10));
    camera = eye->AddComponent<Camera>();
    // At 10 units away a 45 degree view reaches at least 4 units to either side, so characters at
    // x = ±2 are in view and one moved to x = 40 is not.
    camera->fieldOfView = 45;
    canvas = s.world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }
  void TearDown() override { Screen::setSize(1280, 720); }
};

TEST_F(Hud, EnemiesInViewGetOneBarEachAboveTheirHeadsAndLoseItOutOfViewOrDead) {
  CharacterMotor* hero = s.character("Hero", Vec3(0));
  CharacterMotor* left = s.character("Left", Vec3(-2, 0, 0));
  CharacterMotor* right = s.character("Right", Vec3(2, 0, 0));
  GameObject* bars = s.world.CreateObject("EnemyBars", canvas);
  HealthBar* prototype = makeBar(s.world, bars, false);
  auto* manager = bars->AddComponent<EnemyDisplayManager>();
  manager->HealthPrototype = prototype->GetComponent<RectTransform>();
  manager->Player = &hero->gameObject();
  s.frame();

  EXPECT_EQ(manager->barCount(), 2u);
  EXPECT_EQ(manager->barOf(&hero->gameObject()), nullptr) << "the hero never gets a bar";
  GameObject* bar = manager->barOf(&right->gameObject());
  ASSERT_NE(bar, nullptr);
  // Unlike the raw pointer, this Ref reads none once the bar is gone, which is what the check
  // after the removal relies on.
  const Ref<GameObject> barRef = bar;
  EXPECT_TRUE(bar->activeSelf());
  EXPECT_EQ(bar->transform().parent(), &bars->transform());
  EXPECT_EQ(bar->GetComponent<HealthBar>()->Target.get(), &right->gameObject());
  const Vec3 top = Character(Characters::Get(&right->gameObject())).ViewportPoint(1.0f);
  EXPECT_NEAR(bar->transform().position().x, top.x * 1280, 1e-2f);
  // The viewport point is a fraction of the screen, so it is scaled to pixels. The bar then sits a
  // further fifth of the screen height, 144 pixels, above the head.
  EXPECT_NEAR(bar->transform().position().y, top.y * 720 + 0.2f * 720, 1e-2f);

  // Kept while in view (the same clone); moved out of view, or dead, the bar goes.
  s.frame();
  EXPECT_EQ(manager->barOf(&right->gameObject()), barRef.get());
  right->transform().setPosition(Vec3(40, 0, 0));
  // The two bars are lost for different reasons in the same frame: one character is out of view,
  // the other is in view but dead.
  left->IsAlive = false;
  s.frame();
  EXPECT_EQ(manager->barCount(), 0u);
  EXPECT_FALSE(barRef) << "destroyed at the end of that frame";

  // Back in view: a bar again (the pool's). Without a prototype every bar goes.
  right->transform().setPosition(Vec3(2, 0, 0));
  s.frame(2);
  // Only the right character counts, because the left one is still dead.
  EXPECT_EQ(manager->barCount(), 1u);
  manager->HealthPrototype = nullptr;
  s.frame();
  EXPECT_EQ(manager->barCount(), 0u);
}

TEST_F(Hud, ABarHandedOutAgainIsWhatAFreshCloneOfTheTemplateWouldBe) {
  CharacterMotor* hero = s.character("Hero", Vec3(0));
  CharacterMotor* hurt = s.character("Hurt", Vec3(-2, 0, 0));
  auto* health = hurt->gameObject().AddComponent<CharacterHealth>();
  GameObject* bars = s.world.CreateObject("EnemyBars", canvas);
  HealthBar* prototype = makeBar(s.world, bars, false);
  // The label stands on top of the bar, as the shipped one does: its place depends on the layout's anchors.
  auto* label = prototype->Name->GetComponent<RectTransform>();
  label->anchorMin = Vec2(0, 1);
  label->pivot = Vec2(0.5f, 0);
  label->anchoredPosition = Vec2(0, 2);
  label->sizeDelta = Vec2(0, 22);
  auto* manager = bars->AddComponent<EnemyDisplayManager>();
  manager->HealthPrototype = prototype->GetComponent<RectTransform>();
  manager->Player = &hero->gameObject();
  s.frame();
  // Half health and the name Hurt leave visible marks on the bar. If it were handed out again
  // without being reset, the next character would show a fill of 0.5 and the wrong name.
  health->Health = health->MaxHealth / 2;
  s.frame(2);
  const Ref<GameObject> first = manager->barOf(&hurt->gameObject());
  ASSERT_TRUE(first);
  ASSERT_EQ(first->GetComponent<HealthBar>()->Name->text, "Hurt");
  ASSERT_FLOAT_EQ(first->GetComponent<HealthBar>()->FillRect->anchorMax.x, 0.5f);

  // Out of view, the bar goes at the end of the frame; the next character in view gets it back, made like new.
  hurt->transform().setPosition(Vec3(40, 0, 0));
  s.frame();
  EXPECT_FALSE(first) << "gone as a destroyed bar would be";
  const size_t idle = s.world.service<HealthBarPool>().idleCount();
  CharacterMotor* fresh = s.character("Fresh", Vec3(2, 0, 0));
  // Counted after the new character exists, so any growth during the next frame could only come
  // from copying a bar.
  const size_t objects = s.world.objectCount();
  s.frame();
  GameObject* bar = manager->barOf(&fresh->gameObject());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(s.world.objectCount(), objects) << "no copy made";
  EXPECT_EQ(s.world.service<HealthBarPool>().idleCount(), idle - 1);
  // A new clone shows the template's state until its bar first runs, in the next frame.
  auto* shown = bar->GetComponent<HealthBar>();
  EXPECT_EQ(shown->Target.get(), &fresh->gameObject());
  EXPECT_EQ(shown->Value, 1.0f);
  EXPECT_EQ(shown->Name->text, "");
  EXPECT_EQ(shown->FillRect->anchorMax, Vec2(1));

  // A clone made now and placed the same way, one frame later, dumps the same, object for object.
  GameObject* clone = s.world.Clone(prototype->gameObject(), bars);
  // The target is set before the clone is switched on, and the position is copied by hand because
  // the manager does not place this clone. One frame then lets both bars fill in the name and
  // value.
  clone->GetComponent<HealthBar>()->Target = &fresh->gameObject();
  clone->SetActive(true);
  clone->transform().setPosition(bar->transform().position());
  s.frame();
  // A std::function is used because the lambda has to call itself by name to descend through the
  // children.
  std::function<void(GameObject&, GameObject&)> same = [&](GameObject& a, GameObject& b) {
    EXPECT_EQ(DumpObject(a).dump(), DumpObject(b).dump());
    // This assertion returns from the current call only, which keeps the loop below from asking
    // for a child that one of the trees lacks.
    ASSERT_EQ(a.transform().childCount(), b.transform().childCount());
    for (size_t i = 0; i < a.transform().childCount(); ++i)
      same(a.transform().GetChild(i)->gameObject(), b.transform().GetChild(i)->gameObject());
  };
  same(*bar, *clone);
}

TEST_F(Hud, APrototypeWithoutAHealthBarIsReportedOnceAndNeverCloned) {
  CharacterMotor* hero = s.character("Hero", Vec3(0));
  s.character("Enemy", Vec3(2, 0, 0));
  GameObject* bars = s.world.CreateObject("EnemyBars", canvas);
  RectTransform* plain = part(s.world, "Plain", bars);
  plain->gameObject().AddComponent<MadeCount>();
  plain->gameObject().SetActive(false);
  auto* manager = bars->AddComponent<EnemyDisplayManager>();
  manager->HealthPrototype = plain;
  manager->Player = &hero->gameObject();
  LogCapture log;
  // Read after the template got its own component, so that one is not counted and any increase
  // means a clone.
  const int before = MadeCount::made;
  // Several frames are needed to show that the error is logged once and not again in each frame.
  s.frame(5);
  EXPECT_EQ(MadeCount::made, before) << "the template was cloned only to be destroyed again";
  EXPECT_EQ(manager->barCount(), 0u);
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("carries no HealthBar"));
}

TEST_F(Hud, AHealthBarShowsTheFractionAndTheNameAndHidesItsPartsAtZero) {
  GameObject* brute = s.world.CreateObject("Brute");
  auto* health = brute->AddComponent<CharacterHealth>();
  HealthBar* bar = makeBar(s.world, canvas);
  bar->Target = brute;
  health->Health = 25;
  s.frame();
  // 25 health gives 0.25, so the default maximum is 100 and the later 60 fills 0.6 of the bar.
  EXPECT_FLOAT_EQ(bar->Value, 0.25f);
  EXPECT_EQ(bar->FillRect->anchorMax, Vec2(0.25f, 1));
  EXPECT_EQ(bar->Name->text, "Brute") << "the object's name without a CharacterName";
  brute->AddComponent<CharacterName>()->Name = "Gorm";
  health->Health = 60;
  s.frame();
  EXPECT_EQ(bar->Name->text, "Gorm");
  EXPECT_EQ(bar->FillRect->anchorMax, Vec2(0.6f, 1));

  health->Health = 0;
  s.frame();
  EXPECT_FALSE(bar->FillRect->gameObject().activeSelf());
  EXPECT_FALSE(bar->BackgroundRect->gameObject().activeSelf());
  EXPECT_FALSE(bar->Name->gameObject().activeSelf());
  // The HealthBar sits on the root and has to keep running to show its parts again, as it does
  // once HideWhenDead is off.
  EXPECT_TRUE(bar->gameObject().activeSelf()) << "the root stays active";
  bar->HideWhenDead = false;
  s.frame();
  EXPECT_TRUE(bar->FillRect->gameObject().activeSelf());

  // The target gone: the last value stays; with HideWhenNone the parts hide.
  s.world.Destroy(brute);
  // HideWhenDead is still off here, so only HideWhenNone can hide the parts in the check below.
  s.frame();
  EXPECT_FLOAT_EQ(bar->Value, 0);
  EXPECT_EQ(bar->Name->text, "Gorm");
  bar->HideWhenNone = true;
  s.frame();
  EXPECT_FALSE(bar->BackgroundRect->gameObject().activeSelf());
}

TEST_F(Hud, ACounterWritesOnItsFirstFrameAndThenOnlyOnChange) {
  GameObject* hero = s.world.CreateObject("Hero");
  auto* inventory = hero->AddComponent<CharacterInventory>();
  GameObject* label = s.world.CreateObject("Coins", canvas);
  auto* text = label->AddComponent<Text>();
  auto* counter = label->AddComponent<InventoryCount>();
  counter->Inventory = inventory;
  counter->Item = "Coin";
  counter->Prefix = "Coins: ";
  s.frame();
  EXPECT_EQ(text->text, "Coins: 0") << "written in the first frame, though the count is 0";

  // Overwriting the label by hand exposes a needless write: a counter that wrote in each frame
  // would replace this text.
  text->text = "scribbled";
  s.frame();
  EXPECT_EQ(text->text, "scribbled") << "nothing changed: nothing written";
  inventory->Add({"Coin", 12});
  s.frame();
  EXPECT_EQ(text->text, "Coins: 12");
  counter->Suffix = " / 20";
  s.frame();
  EXPECT_EQ(text->text, "Coins: 12 / 20");
  counter->Inventory = nullptr;
  // The count really changes to 13, so the unchanged label shows that the counter no longer reads
  // this inventory.
  inventory->Add({"Coin", 1});
  s.frame();
  EXPECT_EQ(text->text, "Coins: 12 / 20") << "no inventory: left alone";
}

TEST(FrameLabel, TextRoundsLikeAReadout) {
  struct Case {
    float seconds;
    const char* text;
  };
  // 1/60 s is 16.67 ms and rounds up to 16.7. A frame time of 0 must give 0 fps instead of a
  // division by zero.
  for (const Case c : {Case{1.0f / 60, "16.7 ms (60 fps)"}, Case{0.05f, "50.0 ms (20 fps)"},
                       Case{0.008f, "8.0 ms (125 fps)"}, Case{1.0f / 3, "333.3 ms (3 fps)"},
                       Case{0, "0.0 ms (0 fps)"}}) {
    char text[64];
    // The text is built from the returned length, so a wrong length fails the comparison even if
    // the buffer holds the right characters.
    const size_t n = FPSDisplay::Format(c.seconds, text, sizeof text);
    EXPECT_EQ(std::string(text, n), c.text) << c.seconds;
  }
}

TEST(FrameLabel, AveragesTheFrameTimeAndDrawsAtTheTopRightSizedByTheScreen) {
  Screen::setSize(1000, 850);
  World world;
  world.makeCurrent();
  RenderService& render = world.service<RenderService>();
  world.CreateObject("Stats")->AddComponent<FPSDisplay>();
  // 200 equal frames give the average time to settle on 20 ms, whatever value it started from.
  for (int i = 0; i < 200; ++i) world.stepFrame(0.02);
  ASSERT_EQ(render.overlay().commands().size(), 1u);
  const OverlayCommand& label = render.overlay().commands()[0];
  EXPECT_EQ(label.text, "20.0 ms (50 fps)");
  // 3 × 850 / 100 is 25.5, so the height is chosen to show that the fraction is dropped and not
  // rounded up to 26.
  EXPECT_EQ(label.fontSize, 25) << "3 × 850 / 100 in whole pixels";
  EXPECT_FLOAT_EQ(label.rect.height, 17);
  // The strip is 2% of the height, 17 pixels, and starts at y = 833, so y is measured from the
  // bottom of the screen.
  EXPECT_FLOAT_EQ(label.rect.y, 850 - 17) << "the top strip of the screen";
  EXPECT_FLOAT_EQ(label.rect.width, 1000);
  EXPECT_EQ(label.align, TextAlign::Right);
  EXPECT_EQ(label.valign, TextVAlign::Top);
  EXPECT_EQ(label.color, Color(0.9f, 0.9f, 0.9f, 1));
  // This test has no fixture to restore the static screen size, so it does so itself.
  Screen::setSize(1280, 720);
}

}  // namespace
}  // namespace lb
