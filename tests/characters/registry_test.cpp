// The character registry, sides, heights and sight, and CharacterTime through a hit pause.

#include "characters/character.hpp"
#include "characters/character_side.hpp"
#include "characters/character_time.hpp"
#include "motor/motor_fixture.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace lb {

/// Stand-ins for the controllers' components, which the registry knows only by name.
class AIController : public Component {
  LB_COMPONENT(AIController)
};
LB_REGISTER_COMPONENT(AIController) {}
class PlayerController : public Component {
  LB_COMPONENT(PlayerController)
};
LB_REGISTER_COMPONENT(PlayerController) {}

namespace {
using test::MotorScene;
using test::stateOf;

std::vector<CharacterMotor*> alive() {
  std::vector<CharacterMotor*> out;
  for (const Character& c : Characters::All()) out.push_back(c.Motor.get());
  return out;
}
size_t listed(CharacterMotor* m) {
  const auto& list = Characters::list();
  return std::count_if(list.begin(), list.end(), [&](const Character& c) { return c.Motor.get() == m; });
}

struct Registry : ::testing::Test {
  MotorScene scene;
  void SetUp() override { scene.floor(); }
};

TEST_F(Registry, EnableRegistersDisableUnregistersDeadLeaveAtTheNextLateStep) {
  CharacterMotor* a = scene.character("A", Vec3(0));
  CharacterMotor* b = scene.character("B", Vec3(3, 0, 0));
  EXPECT_EQ(alive(), (std::vector<CharacterMotor*>{a, b}));
  EXPECT_TRUE(Characters::IsCached(&a->gameObject()));

  Characters::Register(a);  // twice: rebuilt in place, still one entry
  EXPECT_EQ(listed(a), 1u);
  Characters::Register(nullptr);
  Characters::Unregister(nullptr);

  a->IsAlive = false;  // skipped at once, listed until its next late step
  EXPECT_EQ(alive(), (std::vector<CharacterMotor*>{b}));
  EXPECT_EQ(listed(a), 1u);
  scene.frame();
  EXPECT_EQ(listed(a), 0u);
  EXPECT_FALSE(Characters::IsCached(&a->gameObject()));

  b->setEnabled(false);
  EXPECT_EQ(listed(b), 0u);
  Characters::Unregister(b);  // not registered: nothing changes
  b->setEnabled(true);
  EXPECT_EQ(listed(b), 1u);
  a->IsAlive = true;  // registered again by its late step
  scene.frame();
  EXPECT_EQ(alive(), (std::vector<CharacterMotor*>{b, a}));
}

TEST_F(Registry, GetCachesWithoutListingAndAnswersDefaultsForNonCharacters) {
  CharacterMotor* m = scene.character("Loner", Vec3(0));
  m->setEnabled(false);  // unregistered: a motor that never registers from here on
  Character c = Characters::Get(&m->gameObject());
  EXPECT_EQ(c.Motor.get(), m);
  EXPECT_TRUE(Characters::IsCached(&m->gameObject()));
  EXPECT_EQ(listed(m), 0u);
  m->gameObject().AddComponent<CharacterSide>()->Side = 4;
  EXPECT_FALSE(Characters::Get(&m->gameObject()).HasSide);  // the cached record, unchanged

  GameObject* rock = scene.world.CreateObject("Rock");
  Character none = Characters::Get(rock);
  EXPECT_FALSE(none.Object);
  EXPECT_FALSE(none.Motor);
  EXPECT_FALSE(Characters::IsCached(rock));
  EXPECT_FALSE(Characters::Get(nullptr).Object);
}

TEST_F(Registry, MainPlayerIsTheFirstRegisteredMotorWithAPlayerController) {
  Characters::MainPlayer = {};
  scene.character("Enemy", Vec3(0));
  EXPECT_FALSE(Characters::MainPlayer.Object);
  CharacterMotor* hero = scene.character("Hero", Vec3(2, 0, 0), [](GameObject& o, CharacterMotor&) {
    o.AddComponent<PlayerController>();
  });
  EXPECT_EQ(Characters::MainPlayer.Motor.get(), hero);
  scene.character("Hero2", Vec3(4, 0, 0), [](GameObject& o, CharacterMotor&) { o.AddComponent<PlayerController>(); });
  EXPECT_EQ(Characters::MainPlayer.Motor.get(), hero);
  Characters::MainPlayer = {};
}

TEST_F(Registry, IsSameSide) {
  auto make = [&](const char* name, bool ai, int side, bool hasSide) {
    return Characters::Get(&scene.character(name, Vec3(0), [&](GameObject& o, CharacterMotor&) {
      if (ai) o.AddComponent<AIController>();
      if (hasSide) o.AddComponent<CharacterSide>()->Side = side;
    })->gameObject());
  };
  Character hero = make("Hero", false, 0, false);
  Character enemy1 = make("E1", true, 0, false);
  Character enemy2 = make("E2", true, 0, false);
  Character side0 = make("S0", true, 0, true);
  Character side0hero = make("S0h", false, 0, true);
  Character side1 = make("S1", true, 1, true);
  struct Case {
    const Character &a, &b;
    bool same;
    const char* what;
  };
  const Case cases[] = {
      {enemy1, enemy2, true, "two enemies without sides"},
      {hero, enemy1, false, "hero against an enemy"},
      {side0, hero, false, "side 0 against none: falls back to the AI test"},
      {side0, enemy1, true, "side 0 against none, both with AI"},
      {side0, side0hero, true, "equal sides win over the AI test"},
      {side0, side1, false, "different sides"},
  };
  EXPECT_TRUE(side0.HasSide);
  EXPECT_FALSE(enemy1.HasSide);
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.IsSameSide(c.b), c.same) << c.what;
    EXPECT_EQ(c.b.IsSameSide(c.a), c.same) << c.what;
  }
}

TEST_F(Registry, PositionAtHeight) {
  CharacterMotor* m = scene.character("Tall", Vec3(1, 0, 2));
  Character c = Characters::Get(&m->gameObject());
  GameObject* plain = scene.world.CreateObject("Plain");
  plain->transform().setPosition(Vec3(5, 1, 0));
  Character p;
  p.Object = plain;
  struct Case {
    const Character& who;
    float height;
    Vec3 expected;
  };
  const Case cases[] = {
      {c, 0, Vec3(1, 0, 2)},       // zero: the position, capsule or not
      {c, 0.5f, Vec3(1, 1, 2)},    // a fraction of the 2-unit capsule
      {c, -0.5f, Vec3(1, -1, 2)},
      {p, 0.5f, Vec3(5, 1.5f, 0)},  // no capsule: world units
      {Character{}, 3, Vec3(0)},    // no object
  };
  for (const Case& k : cases) {
    Vec3 got = k.who.PositionAtHeight(k.height);
    EXPECT_NEAR(Distance(got, k.expected), 0, 1e-5f) << k.height;
  }
  m->transform().setLocalScale(Vec3(2));
  EXPECT_NEAR(c.PositionAtHeight(0.5f).y, 2, 1e-5f);
}

struct Sight : ::testing::Test {
  MotorScene scene;
  Character viewer;
  void SetUp() override {
    Screen::setSize(1280, 720);
    GameObject* cam = scene.world.CreateObject("Camera");
    cam->setTag("MainCamera");
    cam->AddComponent<Camera>();  // at the origin, looking along +Z
  }
  bool sees(Vec3 p, float delta = 0) { return viewer.CanSeePosition(p, delta); }
};

TEST_F(Sight, WithoutACameraNothingIsSeen) {
  MotorScene other;  // a world of its own, current, and without a camera
  EXPECT_FALSE(viewer.CanSeePosition(Vec3(0, 0, 10), 0));
  EXPECT_EQ(viewer.ViewportPoint(Vec3(0, 0, 10)), Vec3(0));
}

TEST_F(Sight, ScreenBoundsAreInclusiveAndBehindIsNeverSeen) {
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  Vec3 topRight = cam->ViewportToWorldPoint(Vec3(1, 1, 10));
  Vec3 bottomLeft = cam->ViewportToWorldPoint(Vec3(0, 0, 10));
  Vec3 beyondRight = cam->ViewportToWorldPoint(Vec3(1.05f, 0.5f, 10));
  EXPECT_TRUE(sees(Vec3(0, 0, 10)));
  EXPECT_TRUE(sees(topRight * 0.99999f + Vec3(0, 0, 10) * 0.00001f));
  EXPECT_TRUE(sees(bottomLeft * 0.99999f + Vec3(0, 0, 10) * 0.00001f));
  EXPECT_FALSE(sees(beyondRight));
  EXPECT_TRUE(sees(beyondRight, 0.1f));    // a positive delta widens the area...
  EXPECT_FALSE(sees(Vec3(0, 0, 10), -0.6f));  // ...a negative one narrows it
  EXPECT_FALSE(sees(Vec3(0, 0, -10), 5));
}

TEST_F(Sight, OnlySolidWorldWallsMoreThanHalfAUnitInFrontBlock) {
  const Vec3 target(0, 0, 10);
  struct Case {
    float wallZ;  // the wall's near face
    int layer;
    bool trigger;
    bool seen;
  };
  const Case cases[] = {
      {9.6f, kLayerDefault, false, true},   // 0.4 in front of the target
      {9.4f, kLayerDefault, false, false},  // 0.6 in front
      {5.0f, kLayerCharacter, false, true},
      {5.0f, kLayerFallen, false, true},
      {5.0f, kLayerDefault, true, true},
  };
  for (const Case& c : cases) {
    GameObject* wall = scene.box("Wall", Vec3(0, 0, c.wallZ + 0.05f), Vec3(4, 4, 0.1f));
    wall->setLayer(c.layer);
    wall->GetComponent<BoxCollider>()->isTrigger = c.trigger;
    EXPECT_EQ(sees(target), c.seen) << "wall at " << c.wallZ << " on layer " << c.layer;
    EXPECT_EQ(viewer.IsInSight(0, 0), false);  // no object: never in sight
    scene.world.Destroy(wall);
    scene.frame();
  }
}

TEST_F(Sight, AWallIsFoundAmongMoreCollidersThanTheHitBuffer) {
  // A crowd between the camera and the wall and scenery beyond the target: more hits than the sight buffer
  // holds, none of which can block.
  for (int i = 0; i < 20; ++i) {
    scene.box("Crowd", Vec3(0, 0, 1 + i * 0.15f), Vec3(1, 1, 0.1f))->setLayer(kLayerCharacter);
    scene.box("Beyond", Vec3(0, 0, 12 + i), Vec3(1, 1, 0.1f));
  }
  EXPECT_TRUE(sees(Vec3(0, 0, 10)));
  scene.box("Wall", Vec3(0, 0, 5), Vec3(4, 4, 0.1f));
  EXPECT_FALSE(sees(Vec3(0, 0, 10)));
}

// CharacterTime keeps one character at real speed through a hit pause; others stand still.
TEST(CharacterTimeInPause, OnlyTheCharacterWithCharacterTimeKeepsMoving) {
  MotorScene scene;
  scene.floor();
  CharacterMotor* plain = scene.character("Plain", Vec3(0, 0, 0));
  CharacterMotor* timed = scene.character("Timed", Vec3(0, 0, 5), [](GameObject& o, CharacterMotor&) {
    o.AddComponent<CharacterTime>();
  });
  for (int i = 0; i < 20; ++i) {
    plain->InputMovement(1);
    timed->InputMovement(1);
    scene.frame();
  }
  HitPauseManager::Pause(0.5f, 0);
  plain->InputMovement(1);
  timed->InputMovement(1);
  scene.frame();  // the late steps freeze time from the next frame on
  ASSERT_EQ(scene.world.time().timeScale, 0);
  Vec3 plainBefore = test::positionOf(*plain), timedBefore = test::positionOf(*timed);
  float noMove = stateOf<float>(*timed, "_noMovementTimer");
  for (int i = 0; i < 10; ++i) {
    plain->InputMovement(1);
    timed->InputMovement(1);
    scene.frame();
  }
  EXPECT_EQ(scene.world.time().timeScale, 0);
  EXPECT_NEAR(Distance(test::positionOf(*plain), plainBefore), 0, 1e-5f);
  // Real speed: 10 frames of 0.02 s at about the walking speed of 5.
  EXPECT_NEAR(test::positionOf(*timed).x - timedBefore.x, 10 * test::kFrame * 5, 0.15f);
  EXPECT_EQ(noMove, 0);
  EXPECT_NEAR(timed->gameObject().GetComponent<CharacterTime>()->DeltaTime(), test::kFrame, 1e-5f);
}

TEST(CharacterTimeInPause, AtFullTimeScaleItIsTheFrameDelta) {
  MotorScene scene;
  scene.floor();
  CharacterMotor* timed = scene.character("Timed", Vec3(0), [](GameObject& o, CharacterMotor&) {
    o.AddComponent<CharacterTime>();
  });
  scene.frame(3);
  EXPECT_FLOAT_EQ(timed->gameObject().GetComponent<CharacterTime>()->DeltaTime(), scene.world.time().deltaTime());
}

}  // namespace
}  // namespace lb
