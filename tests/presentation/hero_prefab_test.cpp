// The hero prefab's effects as shipped: wired to the effect templates, a sword trail along the blade, and a trail
// the motor can drive by its registered operation names.

#include "platform/core/world.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_manager.hpp"
#include "presentation/character_effects.hpp"
#include "presentation/trail.hpp"
#include "presentation/weapon_effects.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace lb {
namespace {

// Loads the hero prefab through a small scene file written to the temporary directory, then checks
// the wiring that only exists in the data. It goes from the loaded hero to its effect templates,
// then to the weapon effects and trail on the sword, and last to the speed trail, which it shows
// and hides through methods looked up by name. Pointers are asserted before use, so a missing part
// ends the test with its own message.
TEST(HeroPrefab, CarriesItsEffectsASwordTrailAlongTheBladeAndASpeedTrail) {
  World world;
  world.makeCurrent();
  Assets::setRoot(LB_ASSETS_DIR);
  SceneManager& scenes = world.service<SceneManager>();
  const std::string scene = R"({ "objects": [ { "prefab": "prefabs/hero.json", "id": "hero" } ] })";
  const std::string path = ::testing::TempDir() + "/presentation_hero_scene.json";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(scene.c_str(), f);
  std::fclose(f);
  std::vector<DataError> errors = scenes.LoadNow(path);
  // The message reads the first error only when the assertion fails, and then the list is not
  // empty.
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  GameObject* hero = world.Find("Hero");
  ASSERT_NE(hero, nullptr);

  auto* fx = hero->GetComponent<CharacterEffects>();
  ASSERT_NE(fx, nullptr);
  for (const Ref<GameObject>* t : {&fx->BigLand, &fx->SmallLand, &fx->Step, &fx->Slide, &fx->Hit})
    EXPECT_TRUE(*t) << "every effect template is set";

  Transform* sword = hero->transform().FindDeep("Sword");
  ASSERT_NE(sword, nullptr);
  auto* weaponFx = sword->gameObject().GetComponent<WeaponEffects>();
  ASSERT_NE(weaponFx, nullptr);
  ASSERT_TRUE(weaponFx->Trail);
  EXPECT_TRUE(weaponFx->PerformPauses);
  // Both are unit directions, so a dot product of 1 means they point the same way; a ribbon turned
  // across the blade would give about 0.
  EXPECT_NEAR(glm::dot(weaponFx->Trail->transform().up(), sword->forward()), 1, 1e-4f) << "the ribbon spans the blade";

  Transform* speed = hero->transform().Find("SpeedTrail");
  ASSERT_NE(speed, nullptr);
  auto* streak = speed->gameObject().GetComponent<Trail>();
  ASSERT_NE(streak, nullptr);
  const MethodInfo* show = streak->componentType().findMethod("Show");
  const MethodInfo* hide = streak->componentType().findMethod("Hide");
  ASSERT_TRUE(show && hide) << "the motor drives the speed trail by these names";
  show->call(*streak, {});
  EXPECT_EQ(streak->fadeTarget(), 1);
  hide->call(*streak, {});
  EXPECT_EQ(streak->fadeTarget(), 0);
}

}  // namespace
}  // namespace lb
