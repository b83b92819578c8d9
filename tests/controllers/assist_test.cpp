// The player's jump assists: off, the controller gives the motor exactly the presses; on, a press just before
// landing jumps on landing (the buffer), and a jump just after walking off an edge leaves the air jump for later
// (the grace).

#include "../services/temp_dir.hpp"
#include "motor/motor_fixture.hpp"

#include "controllers/player_controller.hpp"
#include "platform/input/input.hpp"
#include "platform/services/player_settings.hpp"
#include "platform/services/preferences.hpp"
#include "platform/services/service_settings.hpp"

namespace lb::test {
namespace {

struct AssistScene : MotorScene {
  TempDir data;
  CharacterMotor* hero = nullptr;

  AssistScene(bool buffer, bool grace) {
    world.service<ServiceSettings>().dataDir = data.path();
    PlayerSettings& settings = world.service<PlayerSettings>();
    settings.set(Setting::JumpBuffer, buffer);
    settings.set(Setting::EdgeGrace, grace);
  }
  void spawn(Vec3 feet) {
    hero = character("Hero", feet, [](GameObject& o, CharacterMotor&) { o.AddComponent<PlayerController>(); });
  }
  /// Presses a key in the next frame and lets it go in the one after.
  void tap(const std::string& key) {
    uint64_t next = world.time().frameCount;
    InputScript script;
    std::vector<std::string> errors;
    InputScript::Parse(std::to_string(next) + " key down " + key + "\n" + std::to_string(next + 1) + " key up " + key,
                       "test", script, errors);
    world.service<Input>().playScript(std::move(script));
  }
  void hold(const std::string& key) {
    InputScript script;
    std::vector<std::string> errors;
    InputScript::Parse(std::to_string(world.time().frameCount) + " key down " + key, "test", script, errors);
    world.service<Input>().playScript(std::move(script));
  }
  float y() const { return hero->transform().position().y; }
  float vy() { return bodyOf(*hero).velocity().y; }
};

// Both jumps spent, a third press comes 0.02..0.04 s before touch-down: only the buffer turns it into a jump.
TEST(JumpAssists, ABufferedPressJustBeforeLandingJumpsOnLanding) {
  for (bool buffer : {false, true}) {
    SCOPED_TRACE(buffer ? "buffer on" : "buffer off");
    AssistScene s(buffer, false);
    s.floor();
    s.spawn(Vec3(0));
    s.frame(15);
    s.tap("Space");
    s.frame(20);
    s.tap("Space");  // the air jump
    s.frame(3);
    int guard = 0;
    while (!(s.vy() < 0 && s.y() < 1.0f) && ++guard < 400) s.frame();
    ASSERT_LT(guard, 400);
    s.tap("Space");  // in the air with no jump left
    float highest = 0;
    bool landed = false;
    for (int i = 0; i < 30; ++i) {
      s.frame();

      landed = landed || s.hero->IsGrounded();
      if (landed) highest = std::max(highest, s.y());
    }
    EXPECT_TRUE(landed);
    if (buffer) EXPECT_GT(highest, 0.5f);
    else EXPECT_LT(highest, 0.3f);  // at most where the ground is first sensed
  }
}

TEST(JumpAssists, AGraceJumpJustAfterWalkingOffAnEdgeKeepsTheAirJump) {
  for (bool grace : {false, true}) {
    SCOPED_TRACE(grace ? "grace on" : "grace off");
    AssistScene s(false, grace);
    s.box("Ledge", Vec3(-5, -0.5f, 0), Vec3(10, 1, 4));  // its edge at x = 0
    s.spawn(Vec3(-1.5f, 0, 0));
    s.frame(15);
    ASSERT_TRUE(s.hero->IsGrounded());
    s.hold("Right");
    int guard = 0;
    while (s.hero->IsGrounded() && ++guard < 200) s.frame();
    ASSERT_LT(guard, 200) << "never walked off";
    EXPECT_GT(s.hero->transform().position().x, -0.5f);
    s.tap("Space");  // within the first frames of the fall
    s.frame(4);
    EXPECT_GT(s.vy(), 0.0f) << "it jumped";
    EXPECT_EQ(grace, stateOf<bool>(*s.hero, "_canDoSecondJump"));
  }
}

TEST(JumpAssists, AfterTheGraceAGroundlessPressIsTheAirJumpAsDesigned) {
  AssistScene s(false, true);
  s.box("Ledge", Vec3(-5, -0.5f, 0), Vec3(10, 1, 4));
  s.spawn(Vec3(-1.5f, 0, 0));
  s.frame(15);
  s.hold("Right");
  int guard = 0;
  while (s.hero->IsGrounded() && ++guard < 200) s.frame();
  s.frame(10);  // 0.2 s of falling: the grace is over
  s.tap("Space");
  s.frame(4);
  EXPECT_GT(s.vy(), 0.0f);
  EXPECT_FALSE(stateOf<bool>(*s.hero, "_canDoSecondJump"));
}

}  // namespace
}  // namespace lb::test
