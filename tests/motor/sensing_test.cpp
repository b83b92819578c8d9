// Sensing: ground and slope flags, landing messages, other characters' heads, walls, obstacles, pushing, the fall
// cycle, and riding platforms.

#include "motor/character_platform.hpp"
#include "motor/motor_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace lb {

/// Counts the motor's effect messages on its object.
class MessageCounter : public Component {
  LB_COMPONENT(MessageCounter)
 public:
  std::vector<uint64_t> landFrames;
  float lastLandSpeed = 0;
  int slides = 0;
  Vec3 lastSlide{0};
  void OnLand(float speed) {
    landFrames.push_back(world().time().frameCount);
    lastLandSpeed = speed;
  }
  void OnSlide(Vec3 at) {
    ++slides;
    lastSlide = at;
  }
};
LB_REGISTER_COMPONENT(MessageCounter) {
  type.method<&MessageCounter::OnLand>("OnLand");
  type.method<&MessageCounter::OnSlide>("OnSlide");
}

namespace {
using test::MotorScene;
using test::stateOf;

/// A character whose body moves but is left out of contacts and queries: sensing alone decides.
CharacterMotor* ghost(MotorScene& s, Vec3 feet, const std::function<void(CharacterMotor&)>& setup = {}) {
  return s.character("Ghost", feet, [&](GameObject& o, CharacterMotor& m) {
    o.GetComponent<Rigidbody>()->detectCollisions = false;
    o.AddComponent<MessageCounter>();
    if (setup) setup(m);
  });
}

TEST(GroundSensing, SurfaceAngleFlags) {
  struct Case {
    float degrees;       // incline of the ground
    bool fallingAway;    // falls away in the facing direction (+X)
    float minSlope;      // Slope.MinSlopeAngle
    bool walkable, slope;
  };
  const Case cases[] = {
      {0, true, 25, true, false},      {20, true, 25, true, false},
      {30, true, 25, true, true},      {30, false, 25, true, false},
      {34.5f, true, 25, true, true},   {35.5f, true, 25, false, true},
      {40, true, 25, false, true},     {40, false, 25, false, false},
      {62, true, 25, false, false},
      {8, true, 5, true, false},       // within about 8.1° of flat the angle reads 0
      {8.5f, true, 5, true, true},
  };
  for (const Case& c : cases) {
    MotorScene s;
    const float tilt = c.fallingAway ? -c.degrees : c.degrees;
    const Vec3 normal = Euler(0, 0, tilt) * kUp;
    s.box("Ground", Vec3(0, -0.05f, 0) - normal * 0.5f, Vec3(10, 1, 4), Vec3(0, 0, tilt));
    CharacterMotor* m = ghost(s, Vec3(0), [&](CharacterMotor& m) { m.Slope.MinSlopeAngle = c.minSlope; });
    s.frame();
    EXPECT_TRUE(m->IsGrounded()) << c.degrees;
    EXPECT_EQ(m->IsOnWalkableSurface(), c.walkable) << c.degrees << (c.fallingAway ? " away" : " rising");
    EXPECT_EQ(m->IsOnSlope(), c.slope) << c.degrees << (c.fallingAway ? " away" : " rising");
    EXPECT_EQ(stateOf<bool>(*m, "_isSliding"), c.slope) << c.degrees;
  }
}

TEST(GroundSensing, OneLandingMessagePerFifthOfASecond) {
  MotorScene s;
  s.floor();
  CharacterMotor* m = ghost(s, Vec3(0));
  auto* counter = m->gameObject().GetComponent<MessageCounter>();
  s.frame(20);
  counter->landFrames.clear();
  for (int i = 0; i < 50; ++i) {  // airborne and back down every other frame, for 1 s
    m->transform().setPosition(Vec3(0, i % 2 ? 0.0f : 0.5f, 0));
    test::bodyOf(*m).setVelocity(Vec3(0, -3, 0));
    s.frame();
  }
  ASSERT_GE(counter->landFrames.size(), 4u);
  for (size_t i = 1; i < counter->landFrames.size(); ++i)
    EXPECT_GE(counter->landFrames[i] - counter->landFrames[i - 1], 10u);  // 0.2 s of 0.02 s frames
  EXPECT_GT(counter->lastLandSpeed, 0);  // the downward speed, positive
}

TEST(GroundSensing, AStandingCharacterIsNoGroundAndWalksOffTheHead) {
  MotorScene s;
  s.floor();
  CharacterMotor* below = s.character("Below", Vec3(0));
  CharacterMotor* top = s.character("Top", Vec3(0, 2.02f, 0));
  s.frame();
  EXPECT_FALSE(top->IsGrounded());
  EXPECT_EQ(stateOf<float>(*top, "_movement"), 1);  // pushed to walk on, as if given input
  s.frame(60);
  EXPECT_TRUE(top->IsGrounded());
  EXPECT_GT(test::positionOf(*top).x, test::positionOf(*below).x + 0.6f);
  EXPECT_LT(test::positionOf(*top).y, 0.05f);
}

struct WallScene : ::testing::Test {
  MotorScene s;
  CharacterMotor* m = nullptr;
  MessageCounter* counter = nullptr;
  void SetUp() override {
    s.box("Wall", Vec3(0.32f + 0.5f, 3, 0), Vec3(1, 8, 4));  // face 0.02 beyond the capsule
    m = ghost(s, Vec3(0, 3, 0));
    counter = m->gameObject().GetComponent<MessageCounter>();
  }
  void hold(float vy) {
    m->transform().setPosition(Vec3(0, 3, 0));
    test::bodyOf(*m).setVelocity(Vec3(0, vy, 0));
  }
};

TEST_F(WallScene, WallSlideNeedsAFallFasterThanOneUnitPerSecond) {
  hold(-2);
  s.frame();
  EXPECT_TRUE(m->IsOnWall());
  EXPECT_TRUE(stateOf<bool>(*m, "_isWallSliding"));
  EXPECT_EQ(counter->slides, 1);
  EXPECT_NEAR(counter->lastSlide.y, test::positionOf(*m).y + 0.5f, 1e-4f);

  hold(-0.5f);
  s.frame();
  EXPECT_TRUE(m->IsOnWall());
  EXPECT_FALSE(stateOf<bool>(*m, "_isWallSliding"));
  EXPECT_EQ(counter->slides, 1);
}

TEST_F(WallScene, AWallBehindEndsAWallJumpAndTurnsTheCharacterAround) {
  m->Direction = CharacterDirection::Left;
  hold(-2);
  stateOf<float>(*m, "_wallJumpTimer") = 0.3f;  // mid-jump: more than 0.1 s after it began
  s.frame();
  EXPECT_LE(stateOf<float>(*m, "_wallJumpTimer"), 0);
  EXPECT_EQ(m->Direction, CharacterDirection::Right);

  hold(-2);
  stateOf<float>(*m, "_wallJumpTimer") = 0.45f;  // just jumped: the wall it left does not end the window
  s.frame();
  EXPECT_GT(stateOf<float>(*m, "_wallJumpTimer"), 0.4f);
}

TEST(ObstacleSensing, BlockedOnTheGroundAndPushingCrates) {
  struct Case {
    const char* tag;
    bool pushing;
  };
  for (const Case& c : {Case{"Pushable", true}, Case{"Untagged", false}}) {
    MotorScene s;
    s.floor();
    GameObject* crate = s.box("Crate", Vec3(0.33f + 0.5f, 0.5f, 0), Vec3(1, 1, 1));
    crate->setTag(c.tag);
    CharacterMotor* m = ghost(s, Vec3(0));
    s.frame();
    EXPECT_TRUE(m->IsBlocked()) << c.tag;
    EXPECT_EQ(m->Obstacle(), crate) << c.tag;
    EXPECT_EQ(m->IsPushing(), c.pushing) << c.tag;
    m->Direction = CharacterDirection::Left;  // walking away: nothing ahead
    s.frame();
    EXPECT_FALSE(m->IsBlocked());
    EXPECT_FALSE(m->IsPushing());
  }
}

TEST(ObstacleSensing, OnlySurfacesSteeperThanTheWallAngleBlock) {
  struct Case {
    float inclineFromUp;  // angle between the surface normal and up
    bool blocks;
  };
  for (const Case& c : {Case{90, true}, Case{81, true}, Case{79, false}}) {
    MotorScene s;
    s.floor();
    // A face across the walk direction, leaning back so its normal is `inclineFromUp` from up.
    const float lean = c.inclineFromUp - 90;
    s.box("Face", Vec3(0.36f + 0.5f, 0.3f, 0), Vec3(1, 4, 4), Vec3(0, 0, lean));
    CharacterMotor* m = ghost(s, Vec3(0));
    s.frame();
    EXPECT_EQ(m->IsBlocked(), c.blocks) << c.inclineFromUp;
  }
}

TEST(FallCycle, KnockOutDownStandUp) {
  MotorScene s;
  s.floor();
  LogCapture quiet;  // the fixture controller has none of the motor's parameters
  CharacterMotor* m = s.character("C", Vec3(0), [](GameObject& o, CharacterMotor&) {
    o.GetComponent<Animator>()->controller.path = LB_SOURCE_DIR "/tests/motor/fixtures/fall_states.json";
  });
  Animator* animator = m->gameObject().GetComponent<Animator>();
  s.frame(3);

  m->KnockOut(true);
  s.frame();
  EXPECT_TRUE(m->IsFalling());
  EXPECT_FALSE(stateOf<bool>(*m, "_hasBeganFalling"));
  EXPECT_TRUE(stateOf<bool>(*m, "_wantsToStandUp"));  // a temporary fall asks to get up by itself

  animator->Play("Knock Out", 0);
  s.frame();
  EXPECT_TRUE(stateOf<bool>(*m, "_hasBeganFalling"));
  EXPECT_FALSE(m->IsInvincible());

  animator->Play("Down", 0);
  s.frame();
  EXPECT_TRUE(m->IsInvincible());  // lying after the knock-down
  EXPECT_TRUE(stateOf<bool>(*m, "_isStandingUp"));
  EXPECT_TRUE(m->IsFalling());

  animator->Play("Standing", 0);
  s.frame();
  EXPECT_FALSE(m->IsFalling());
  m->KnockOut(false);  // invincible: ignored entirely
  EXPECT_FALSE(m->IsFalling());
}

TEST(FallCycle, KnockOutRules) {
  MotorScene s;
  s.floor();
  CharacterMotor* m = s.character("C", Vec3(0));
  s.frame();
  m->IsAlive = false;
  m->KnockOut(true);  // dead: never a temporary fall
  EXPECT_TRUE(m->IsFalling());
  EXPECT_FALSE(stateOf<bool>(*m, "_isTemporaryFall"));
  m->StandUp();  // only the living stand up
  EXPECT_FALSE(stateOf<bool>(*m, "_wantsToStandUp"));
}

TEST(Platforms, RidingFollowsThePlatformButNotAcrossAChange) {
  MotorScene s;
  GameObject* a = s.box("A", Vec3(0, -0.5f, 0), Vec3(4, 1, 4));
  GameObject* b = s.box("B", Vec3(4, -0.5f, 0), Vec3(4, 1, 4));
  GameObject* rider = s.world.CreateObject("Rider");
  rider->transform().setPosition(Vec3(0, 0.05f, 0));
  rider->AddComponent<CharacterPlatform>();
  s.frame();
  a->transform().setPosition(Vec3(1, -0.5f, 0));
  s.frame();
  EXPECT_NEAR(rider->transform().position().x, 1, 1e-4f);
  s.frame();
  EXPECT_NEAR(rider->transform().position().x, 1, 1e-4f);  // standing still with it

  rider->transform().setPosition(Vec3(3.5f, 0.05f, 0));  // now over B
  b->transform().setPosition(Vec3(4.5f, -0.5f, 0));      // B moves in the very frame of the change
  s.frame();
  EXPECT_NEAR(rider->transform().position().x, 3.5f, 1e-4f);
  b->transform().setPosition(Vec3(5.5f, -0.5f, 0));
  s.frame();
  EXPECT_NEAR(rider->transform().position().x, 4.5f, 1e-4f);
}

}  // namespace
}  // namespace lb
