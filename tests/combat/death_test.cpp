// Death and invincibility: "Die" once per emptied health, the fall for good, leaving the registry, layer 9;
// dying while invincible; what invincibility does and does not protect from.

#include "combat/combat_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace lb {
namespace {
using namespace test;

bool registered(CharacterMotor& m) {
  for (const Character& c : Characters::All())
    if (c.Motor.get() == &m) return true;
  return false;
}

void hit(CharacterMotor& m, float damage) {
  m.gameObject().SendMessage("OnHit", MessageArg::Of(Hit(Vec3(0), Vec3(0), damage, nullptr, 0, 0)));
}

TEST(Death, EmptiedHealthDiesOnceFallsForGoodAndLeavesTheRegistry) {
  CombatScene s;
  CharacterMotor* enemy = s.fighter("Enemy", Vec3(0), CharacterDirection::Left);
  s.frame(15);
  ASSERT_TRUE(registered(*enemy));
  hit(*enemy, 60);
  hit(*enemy, 60);
  hit(*enemy, 60);  // already at 0: no second "Die"
  EXPECT_EQ(MessageLog::count("Enemy:Die"), 1);
  EXPECT_FALSE(enemy->IsAlive);
  EXPECT_TRUE(enemy->IsFalling());

  enemy->InputAttack();
  enemy->StandUp();
  s.frame(30);
  EXPECT_FALSE(registered(*enemy));
  EXPECT_EQ(enemy->gameObject().layer(), kLayerFallen);
  EXPECT_TRUE(enemy->IsFalling());
  EXPECT_FALSE(flag(*enemy, "_wantsToAttack"));
  EXPECT_FALSE(enemy->IsAttacking());
}

TEST(Death, WhileInvincibleItStandsUntilTheInvincibilityRunsOut) {
  CombatScene s;
  CharacterMotor* enemy = s.fighter("Enemy", Vec3(0), CharacterDirection::Left);
  s.frame(15);
  stateOf<float>(*enemy, "_invincibilityTimer") = 0.3f;
  ASSERT_TRUE(enemy->IsInvincible());

  enemy->KnockOut(false);  // knock-overs do not reach it
  EXPECT_FALSE(enemy->IsFalling());
  hit(*enemy, 30);  // hits still hurt and still start the reaction
  EXPECT_EQ(healthOf(*enemy).Health, 70);
  EXPECT_TRUE(flag(*enemy, "_wasJustHit"));

  enemy->gameObject().SendMessage("Die");
  EXPECT_FALSE(enemy->IsAlive);
  EXPECT_FALSE(enemy->IsFalling());
  s.frame();
  EXPECT_FALSE(registered(*enemy));
  EXPECT_EQ(enemy->gameObject().layer(), kLayerFallen);
  EXPECT_FALSE(enemy->IsFalling());

  const int fallsAfter = stepUntil(s, [&] { return enemy->IsFalling(); }, 30);
  EXPECT_NEAR(fallsAfter * kFrame, 0.3f, 2 * kFrame);
  EXPECT_FALSE(stateOf<bool>(*enemy, "_isTemporaryFall"));
}

}  // namespace
}  // namespace lb
