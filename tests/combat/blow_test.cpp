// One blow end to end, in a physics scene: the request, the trigger, the attack state, the swing at the
// attack's start, the weapon's trigger touching the enemy, the hit, the enemy's health and its hit reaction.

#include "combat/combat_fixture.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {
using namespace test;

constexpr int kActions = 1;

TEST(Blow, FromTheRequestToTheEnemysReaction) {
  CombatScene s;
  CharacterMotor* hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right, 0);  // no combo: single attacks
  CharacterMotor* enemy = s.fighter("Enemy", Vec3(0.8f, 0, 0), CharacterDirection::Left, 0);
  s.frame(15);
  MessageLog::entries.clear();

  hero->InputAttack();
  s.frame();
  EXPECT_TRUE(animatorOf(*hero).GetBool("Attack"));
  EXPECT_TRUE(flag(*hero, "_isDoingNonComboAttack"));
  EXPECT_EQ(MessageLog::entries, std::vector<std::string>{"HeroSword:OnInitiateAttack"});

  ASSERT_EQ(stepUntil(s, [&] { return inState(*hero, kActions, "Attack"); }, 3), 1);
  const int swingAfter = stepUntil(s, [&] { return swingTimer(*hero) > 0; });
  // The state is one second long: the swing begins once its time passes 0.35.
  EXPECT_NEAR(swingAfter * kFrame, 0.35f, kFrame * 1.5f);
  EXPECT_EQ(MessageLog::lastAttack.AnimationState, "Attack");

  const int hitAfter = stepUntil(s, [&] { return healthOf(*enemy).Health < 100; }, 5);
  ASSERT_GT(hitAfter, 0);
  EXPECT_EQ(healthOf(*enemy).Health, 50);
  const Hit& hit = MessageLog::lastHit;
  EXPECT_EQ(hit.Damage, 50);
  EXPECT_EQ(hit.Attacker.get(), &hero->gameObject());
  EXPECT_EQ(hit.HitPauseDuration, 0.1f);
  EXPECT_EQ(hit.HitPauseDelay, 0.05f);
  EXPECT_EQ(swingTimer(*hero), 0);

  EXPECT_TRUE(stepUntil(s, [&] { return inState(*enemy, kActions, "Get Hit"); }, 3) > 0);
  s.frame();
  EXPECT_TRUE(enemy->IsGettingHit());

  // The swing struck once; the attack ends with its state and the sequence is finished once.
  EXPECT_GT(stepUntil(s, [&] { return !flag(*hero, "_isDoingNonComboAttack"); }, 60), 0);
  s.frame(5);
  EXPECT_EQ(healthOf(*enemy).Health, 50);
  EXPECT_EQ(MessageLog::entries,
            (std::vector<std::string>{"HeroSword:OnInitiateAttack", "HeroSword:OnAttack", "Enemy:OnHit",
                                      "HeroSword:OnHitTarget", "Hero:OnHitTarget", "HeroSword:OnFinishAttack"}));
}

TEST(Blow, TheDefaultSwingCoversTimesFrom035To095OfASecondLongAttack) {
  CombatScene s;
  CharacterMotor* hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right, 0);
  s.frame(15);
  hero->InputAttack();
  s.frame();
  ASSERT_EQ(stepUntil(s, [&] { return inState(*hero, kActions, "Attack"); }, 3), 1);
  const float stateTime = animatorOf(*hero).GetCurrentAnimatorStateInfo(kActions).normalizedTime;
  const int opens = stepUntil(s, [&] { return swingTimer(*hero) > 0; });
  const int closes = stepUntil(s, [&] { return swingTimer(*hero) <= 0; });
  EXPECT_NEAR(stateTime + opens * kFrame, 0.35f, kFrame);
  EXPECT_NEAR(closes * kFrame, 0.6f, kFrame);  // open for 0.6 lengths of the animation: until 0.95
}

TEST(Blow, ADeadOrFallenAttackerDropsItsRequests) {
  CombatScene s;
  CharacterMotor* hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right);
  s.frame(5);
  hero->KnockOut(false);
  hero->InputAttack();
  s.frame();
  EXPECT_FALSE(flag(*hero, "_wantsToAttack"));
  EXPECT_FALSE(animatorOf(*hero).GetBool("StartCombo"));
}

}  // namespace
}  // namespace lb
