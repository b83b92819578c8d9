// Which sky, fog and sun are current: environments stack by the order they were enabled (a level's own wins over
// the scene's while it is active), and a Light is the sun only of a scene without one.

#include "render_fixture.hpp"

#include "platform/render/environment.hpp"
#include "platform/render/light.hpp"
#include "platform/scene/scene_loader.hpp"

namespace lb::test {
namespace {

class EnvironmentTest : public RenderFixture {
 protected:
  // The parent is attached before the component is added, so an environment placed under an
  // inactive level never counts as enabled, not even briefly. The sky colour doubles as an
  // identifier: the tests tell environments apart by `skyTop` alone.
  Environment* addEnvironment(const char* name, Color skyTop, GameObject* parent = nullptr) {
    GameObject* o = world.CreateObject(name);
    if (parent) o->transform().SetParent(&parent->transform());
    Environment* e = o->AddComponent<Environment>();
    e->skyTop = skyTop;
    return e;
  }
  Color currentSky() { return render().environment().skyTop; }
};

TEST_F(EnvironmentTest, TheMostRecentlyEnabledIsCurrentAndDisablingFallsBack) {
  EXPECT_EQ(currentSky(), EnvironmentSettings().skyTop) << "the defaults without any";
  const Color sceneSky{0.1f, 0.2f, 0.3f, 1}, levelOneSky{0.4f, 0.1f, 0.1f, 1}, levelTwoSky{0.1f, 0.4f, 0.1f, 1};
  addEnvironment("Scene", sceneSky);
  GameObject* level1 = world.CreateObject("Level1");
  GameObject* level2 = world.CreateObject("Level2");
  // Both levels go inactive before their environments are added, so the order on the stack comes
  // from the later `SetActive(true)` calls and not from creation.
  level1->SetActive(false);
  level2->SetActive(false);
  addEnvironment("Theme", levelOneSky, level1);
  Environment* two = addEnvironment("Theme", levelTwoSky, level2);
  EXPECT_EQ(currentSky(), sceneSky) << "inactive levels' environments do not count";

  level1->SetActive(true);
  EXPECT_EQ(currentSky(), levelOneSky);
  level2->SetActive(true);
  EXPECT_EQ(currentSky(), levelTwoSky);
  level2->SetActive(false);
  EXPECT_EQ(currentSky(), levelOneSky) << "back to the one enabled before";
  level1->SetActive(false);
  EXPECT_EQ(currentSky(), sceneSky);

  // The same fallback is now driven by the component's own switch instead of its object. Level 1
  // is inactive by this point, so disabling `two` uncovers the scene's sky rather than level 1's.
  level2->SetActive(true);
  two->setEnabled(false);
  EXPECT_EQ(currentSky(), sceneSky);
  two->setEnabled(true);
  EXPECT_EQ(currentSky(), levelTwoSky);
  world.Destroy(level2);
  // The step lets the destruction take effect before the current sky is read again.
  world.step();
  EXPECT_EQ(currentSky(), sceneSky) << "a destroyed level's environment is gone";
}

TEST_F(EnvironmentTest, FieldsReadFromSceneDataWithDefaultsForTheRest) {
  SceneLoadResult loaded = LoadSceneText(world, R"({"objects": [{"name": "Env", "components": [{"type": "Environment",
      "sunAngles": [90, 0, 0], "fogColor": [0.2, 0.3, 0.4, 1], "shadows": "Blob", "ambientSky": [0.5, 0.6, 0.7, 1]}]}]})",
                                          "env.json");
  ASSERT_TRUE(loaded.ok()) << loaded.errors.front().text();
  const EnvironmentSettings& env = render().environment();
  EXPECT_NEAR(env.sunDirection().y, -1, 1e-5f) << "pitched 90° the sun shines straight down";
  EXPECT_EQ(env.fog(), Color(0.2f, 0.3f, 0.4f, 1));
  EXPECT_EQ(env.shadows, ShadowMode::Blob);
  EXPECT_EQ(env.ambientSky, Color(0.5f, 0.6f, 0.7f, 1));
  // `skyHorizon` is absent from the JSON above, so it must equal the value of a
  // default-constructed settings object.
  EXPECT_EQ(env.skyHorizon, EnvironmentSettings().skyHorizon);
  EnvironmentSettings defaults;
  EXPECT_EQ(defaults.fog(), defaults.skyHorizon) << "unset fog takes the horizon's colour";
}

TEST_F(EnvironmentTest, ALightIsTheSunOnlyWithoutAnEnvironment) {
  GameObject* lamp = world.CreateObject("Sun");
  // The light has no angles of its own here; its direction comes from the object's rotation.
  // Pitched by 90°, forward turns from +Z to −Y, hence the expected y of −1.
  lamp->transform().setRotation(Euler(90, 0, 0));
  Light* light = lamp->AddComponent<Light>();
  light->color = Color(1, 0, 0, 1);
  light->intensity = 2;
  EXPECT_NEAR(render().sun().direction.y, -1, 1e-5f);
  EXPECT_EQ(render().sun().color, Color(1, 0, 0, 1));
  EXPECT_EQ(render().sun().intensity, 2);

  // The lamp stays enabled, so both sources compete from here on. Yaw 90 and blue differ from the
  // lamp's pitch and red, which shows which one was chosen.
  Environment* env = addEnvironment("Env", Color(1));
  env->sunAngles = Vec3(0, 90, 0);
  env->sunColor = Color(0, 0, 1, 1);
  EXPECT_NEAR(render().sun().direction.x, 1, 1e-5f) << "yawed 90° the sun shines along +X";
  EXPECT_EQ(render().sun().color, Color(0, 0, 1, 1));
}

}  // namespace
}  // namespace lb::test
