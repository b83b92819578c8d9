// The camera's framing on every level start and every practice yard, as the player first sees it at rest: the hero
// stands 0.14-0.20 of the screen high, the camera rides at least 2 units above his feet looking down 8-15 degrees,
// and the view's vertical window holds his feet between 0.4 and 0.6 of the screen height (within the 0.01 the
// look-down leaves of a one-step correction), also while he jumps and falls.

#include "flow_fixture.hpp"

#include "flow/level_manager.hpp"
#include "platform/input/input_script.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/screen.hpp"

#include <cmath>

namespace lb::test {
namespace {

struct Framing {
  float heightShare;  ///< the hero's capsule height over the screen height at his depth
  float above;        ///< camera height over the hero's feet
  float lookDown;     ///< degrees below the horizon
  float feet;         ///< viewport height of the hero's feet (his position)
};

class FramingTest : public FlowTest {
 protected:
  FramingTest() { Screen::setSize(1280, 720); }

  /// Holds Right and presses Space at the given frames from now.
  void play(std::initializer_list<int> jumps) {
    std::string text = std::to_string(world.time().frameCount + 1) + " key down Right\n";
    for (int f : jumps) {
      text += std::to_string(world.time().frameCount + f) + " key down Space\n";
      text += std::to_string(world.time().frameCount + f + 8) + " key up Space\n";
    }
    InputScript script;
    std::vector<std::string> errors;
    ASSERT_TRUE(InputScript::Parse(text, "jumps", script, errors)) << errors.front();
    world.service<Input>().playScript(std::move(script));
  }
  Framing measure() {
    GameObject* hero = world.Find("Hero");
    Camera* camera = Camera::main(world);
    EXPECT_TRUE(hero && camera);
    if (!hero || !camera) return {};
    const Vec3 feet = hero->transform().position();
    const Vec3 eye = camera->transform().position();
    const Vec3 forward = camera->transform().forward();
    const Vec3 view = camera->WorldToViewportPoint(feet);
    const float height = hero->GetComponent<CapsuleCollider>()->height;
    const float halfFov = camera->fieldOfView * 0.5f * kDeg2Rad;
    return {height / (2 * view.z * std::tan(halfFov)), eye.y - feet.y, std::asin(-forward.y) * kRad2Deg, view.y};
  }
  void expectFramedAtRest() {
    world.step(60);
    const Framing f = measure();
    EXPECT_GE(f.heightShare, 0.14f);
    EXPECT_LE(f.heightShare, 0.20f);
    EXPECT_GE(f.above, 2.0f);
    EXPECT_GE(f.lookDown, 8.0f);
    EXPECT_LE(f.lookDown, 15.0f);
    EXPECT_GE(f.feet, 0.4f);
    EXPECT_LE(f.feet, 0.6f);
  }
  /// Steps `frames` frames and answers the lowest and highest viewport height of the hero's feet.
  std::pair<float, float> feetRange(int frames) {
    float low = 1, high = 0;
    for (int i = 0; i < frames; ++i) {
      world.step();
      const float y = measure().feet;
      low = std::min(low, y);
      high = std::max(high, y);
    }
    return {low, high};
  }
};

TEST_F(FramingTest, EveryLevelStartFramesTheHero) {
  for (int index = 0; index <= LevelManager::kLastLevel; ++index) {
    SCOPED_TRACE("level " + std::to_string(index + 1));
    loadLevel(index);
    expectFramedAtRest();
  }
}

TEST_F(FramingTest, EveryYardFramesTheHero) {
  for (const char* yard : {"test_yard", "climb_yard", "arena", "script_yard"}) {
    SCOPED_TRACE(yard);
    load(yard);
    expectFramedAtRest();
  }
}

TEST_F(FramingTest, TheVerticalWindowHoldsTheHeroThroughJumpsAndFalls) {
  // Running with jumps and double jumps over the yard's steps and slopes.
  load("test_yard");
  world.step(30);
  play({20, 32, 110, 200, 212, 300});
  auto [low, high] = feetRange(420);
  EXPECT_GE(low, 0.4f - 0.01f);
  EXPECT_LE(high, 0.6f + 0.01f);
  EXPECT_LT(low, 0.41f) << "the run reached the lower line";
  EXPECT_GT(high, 0.59f) << "the run reached the upper line";

  // Lifted 12 units above a level's start and dropped back onto it.
  loadLevel(0);
  world.step(30);
  GameObject* hero = world.Find("Hero");
  hero->transform().setPosition(hero->transform().position() + Vec3(0, 12, 0));
  std::tie(low, high) = feetRange(180);
  EXPECT_GE(low, 0.4f - 0.01f);
  EXPECT_LE(high, 0.6f + 0.01f);
  EXPECT_LT(low, 0.41f) << "the fall reached the lower line";
}

}  // namespace
}  // namespace lb::test
