// Attack requests becoming single attacks or combos, chaining and losing presses, breaking a combo, the late
// combo start, and hits that do or do not interrupt attacks.

#include "combat/combat_fixture.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {
using namespace test;

// Animator layer that holds "Idle" and the combo states. The single attack's "Attack" and the
// reaction's "Get Hit" play on layer 1, so asking this layer for those would not find them.
constexpr int kBody = 0;

// Counts from 0, so while "Combo 2" is under way this reads 1. It is read by field name through
// `stateOf`, so renaming the motor's field means changing the string here too.
int comboIndex(CharacterMotor& m) { return stateOf<int>(m, "_comboIndex"); }
// Marks the point in an attack from which a press counts. It has to drop back to false between
// blows, because the tests wait for it afresh in every blow.
bool swingStarted(CharacterMotor& m) { return flag(m, "_hasStartedCurrentAttack"); }

TEST(AttackStart, ComboOnlyWhenStandingStillOnTheGroundWithACombo) {
  struct Case {
    const char* what;
    float movement;
    bool inTheAir;
    int comboLength;
    bool combo;
  };
  // 0.49 and 0.5 pin the limit: a combo needs a movement below one half, and exactly 0.5 already
  // gives the single attack. The running case is negative, so the limit has to apply to the size
  // of the movement, not its sign.
  for (const Case& c : {Case{"standing", 0, false, 3, true}, Case{"walking slowly", 0.49f, false, 3, true},
                        Case{"walking at 0.5", 0.5f, false, 3, false}, Case{"running", -1, false, 3, false},
                        Case{"in the air", 0, true, 3, false}, Case{"no combo", 0, false, 0, false}}) {
    CombatScene s;
    CharacterMotor* hero =
        s.fighter("Hero", Vec3(0, c.inTheAir ? 6.0f : 0.0f, 0), CharacterDirection::Right, c.comboLength);
    // Two frames leave the fighter that starts 6 units up still falling, while the others get 15
    // to settle on the floor.
    s.frame(c.inTheAir ? 2 : 15);
    hero->InputMovement(c.movement);
    hero->InputAttack();
    s.frame();
    EXPECT_EQ(animatorOf(*hero).GetBool("StartCombo"), c.combo) << c.what;
    EXPECT_EQ(animatorOf(*hero).GetBool("Attack"), !c.combo) << c.what;
    // `IsAttacking` stands for combos: it stays false during a single attack, which has its own
    // flag, `_isDoingNonComboAttack`. Later tests rely on this to tell when a combo begins.
    EXPECT_EQ(hero->IsAttacking(), c.combo) << c.what;
    EXPECT_FALSE(flag(*hero, "_wantsToAttack")) << c.what;
    EXPECT_EQ(MessageLog::count("HeroSword:OnInitiateAttack"), 1) << c.what;
  }
}

// Starts every test with the hero already in "Combo 1" and its first press used up, before the
// first swing. If the state is not reached, the assertion in SetUp keeps the test body from
// running.
struct ComboFixture : ::testing::Test {
  CombatScene s;
  CharacterMotor* hero = nullptr;
  void SetUp() override {
    hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right);
    s.frame(15);
    hero->InputAttack();
    s.frame();
    // The trigger was set in the frame before, so the state must show after exactly one more. The
    // limit of 3 merely ends the wait early on failure.
    ASSERT_EQ(stepUntil(s, [&] { return inState(*hero, kBody, "Combo 1"); }, 3), 1);
  }
  /// Presses attack and steps one frame.
  void press() {
    hero->InputAttack();
    s.frame();
  }
};

TEST_F(ComboFixture, PressesAfterEachSwingChainTheBlowsOthersAreLost) {
  press();  // before the first swing: used up
  EXPECT_EQ(comboIndex(*hero), 0);
  EXPECT_FALSE(flag(*hero, "_wantsToAttack"));

  // The index runs 0 to 1 after the first press, 1 to 2 after the second, and stays at 2 after the
  // third, since a combo of three has no further blow.
  for (int blow = 1; blow <= 3; ++blow) {
    const std::string state = "Combo " + std::to_string(blow);
    // Skipped for the first blow, whose state SetUp has already reached.
    if (blow > 1) ASSERT_GT(stepUntil(s, [&] { return inState(*hero, kBody, state.c_str()); }, 60), 0) << state;
    ASSERT_GT(stepUntil(s, [&] { return swingStarted(*hero); }, 40), 0) << state;
    EXPECT_EQ(MessageLog::lastAttack.AnimationState, state);
    press();
    // A press after the swing goes on to the next blow; during the last blow it is lost.
    EXPECT_EQ(comboIndex(*hero), blow < 3 ? blow : 2) << state;
    EXPECT_EQ(animatorOf(*hero).GetBool("ContinueCombo"), blow < 3) << state;
    EXPECT_FALSE(flag(*hero, "_wantsToAttack")) << state;
  }
  // The three blows form one sequence: each swing sends its own OnAttack, but the start and the
  // finish are announced once around all of them.
  ASSERT_GT(stepUntil(s, [&] { return !hero->IsAttacking(); }, 60), 0);
  EXPECT_EQ(comboIndex(*hero), 0);
  EXPECT_EQ(MessageLog::count("HeroSword:OnAttack"), 3);
  EXPECT_EQ(MessageLog::count("HeroSword:OnInitiateAttack"), 1);
  EXPECT_EQ(MessageLog::count("HeroSword:OnFinishAttack"), 1);
}

TEST_F(ComboFixture, WithoutPressesTheComboEndsAfterItsFirstBlow) {
  ASSERT_GT(stepUntil(s, [&] { return !hero->IsAttacking(); }, 60), 0);
  EXPECT_TRUE(inState(*hero, kBody, "Idle"));
  EXPECT_EQ(MessageLog::count("HeroSword:OnAttack"), 1);
  EXPECT_EQ(MessageLog::count("HeroSword:OnFinishAttack"), 1);
}

TEST(ComboBreak, WalkingHarderThanHalfBreaksTheCombo) {
  // The limit differs from the one for starting: a movement of exactly 0.5 prevents a new combo
  // but does not break a running one. Both directions are tried just above it.
  for (float movement : {0.5f, 0.51f, -0.51f}) {
    CombatScene s;
    CharacterMotor* hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right);
    s.frame(15);
    hero->InputAttack();
    // Long enough to enter "Combo 1" but short of its swing, so the break comes before any blow.
    s.frame(3);
    ASSERT_TRUE(inState(*hero, kBody, "Combo 1"));
    const bool breaks = std::abs(movement) > 0.5f;
    hero->InputMovement(movement);
    s.frame();
    EXPECT_EQ(flag(*hero, "_wantsToBreakCombo"), breaks) << movement;
    // The request shows after one frame; the animator then gets three more to leave the state.
    s.frame(3);
    EXPECT_EQ(hero->IsAttacking(), !breaks) << movement;
    EXPECT_EQ(inState(*hero, kBody, "Combo 1"), !breaks) << movement;
    EXPECT_EQ(MessageLog::count("HeroSword:OnAttack"), 0) << movement << ": no swing after the break";
  }
}

TEST(LateComboStart, APressDuringTheSingleAttacksSwingGoesOnWithTheSecondBlow) {
  CombatScene s;
  CharacterMotor* hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right);
  s.frame(15);
  hero->InputMovement(1);  // running: the single attack
  hero->InputAttack();
  s.frame();
  ASSERT_TRUE(flag(*hero, "_isDoingNonComboAttack"));
  hero->InputAttack();  // before its swing: dropped
  s.frame();
  EXPECT_FALSE(flag(*hero, "_wantsToAttack"));
  ASSERT_GT(stepUntil(s, [&] { return swingStarted(*hero); }, 40), 0);
  hero->InputAttack();  // after it: kept for the end of the attack
  s.frame();
  EXPECT_TRUE(flag(*hero, "_wantsToAttack"));

  ASSERT_GT(stepUntil(s, [&] { return hero->IsAttacking(); }, 60), 0);
  // The single attack counts as the first blow, so the combo skips "Combo 1" and enters at index
  // 1.
  EXPECT_EQ(comboIndex(*hero), 1);
  EXPECT_TRUE(animatorOf(*hero).GetBool("LateComboStart"));
  // The single attack had set this flag as well. Were it still set here, the wait would end at
  // once and the last attack would not yet be "Combo 2".
  ASSERT_GT(stepUntil(s, [&] { return swingStarted(*hero); }, 40), 0);
  EXPECT_EQ(MessageLog::lastAttack.AnimationState, "Combo 2");
  EXPECT_EQ(MessageLog::count("HeroSword:OnInitiateAttack"), 1);  // one sequence throughout
  EXPECT_EQ(MessageLog::count("HeroSword:OnFinishAttack"), 0);
}

TEST(LateComboStart, AOneBlowComboStartsAfreshInstead) {
  CombatScene s;
  // With one blow in the list, index 1 would lie past its end, so the kept press has to begin at
  // index 0.
  CharacterMotor* hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right, 1);
  s.frame(15);
  hero->InputMovement(1);
  hero->InputAttack();
  s.frame();
  ASSERT_GT(stepUntil(s, [&] { return swingStarted(*hero); }, 40), 0);
  hero->InputAttack();
  ASSERT_GT(stepUntil(s, [&] { return hero->IsAttacking(); }, 60), 0);
  EXPECT_EQ(comboIndex(*hero), 0);
  EXPECT_TRUE(animatorOf(*hero).GetBool("StartCombo"));
  EXPECT_EQ(MessageLog::count("HeroSword:OnFinishAttack"), 1);  // the single attack's sequence ended first
}

TEST(GettingHit, AHitInterruptsUnlessTheCharacterFightsThrough) {
  for (bool interrupts : {true, false}) {
    CombatScene s;
    // The option is set in the setup callback, which runs before the components wake up.
    CharacterMotor* hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right, 3,
                                     [&](GameObject&, CharacterMotor& m, Weapon&) { m.HittingInterruptsAttacks = interrupts; });
    s.frame(15);
    hero->InputAttack();
    s.frame(3);
    ASSERT_TRUE(hero->IsAttacking());
    const Hit hit(Vec3(0), Vec3(0), 30, nullptr, 0.1f, 0.05f);
    // Sent as a message so that health and motor both receive it: 100 - 30 leaves 70 whether or
    // not the attack is interrupted.
    hero->gameObject().SendMessage("OnHit", MessageArg::Of(hit));
    EXPECT_EQ(healthOf(*hero).Health, 70) << interrupts;
    s.frame();
    EXPECT_EQ(flag(*hero, "_wasJustHit"), interrupts) << interrupts;
    EXPECT_EQ(animatorOf(*hero).GetBool("WasJustHit"), interrupts) << interrupts;
    s.frame(2);
    EXPECT_EQ(hero->IsGettingHit(), interrupts) << interrupts;
    EXPECT_TRUE(hero->IsAttacking()) << interrupts << ": the combo goes on";
  }
}

TEST(GettingHit, RequestsAreDroppedUntil70PercentOfTheReaction) {
  CombatScene s;
  CharacterMotor* hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right);
  s.frame(15);
  hero->gameObject().SendMessage("OnHit", MessageArg::Of(Hit()));
  // Called on the motor directly, so it bypasses the health component.
  hero->OnHit(Hit());  // a second hit before the reaction changes nothing
  Animator& animator = animatorOf(*hero);
  float reactionTime = 0;
  // A press before every frame means the combo starts as soon as a request is no longer dropped.
  // The bound of 60 frames ends the loop if none ever gets through.
  for (int i = 0; i < 60 && !hero->IsAttacking(); ++i) {
    hero->InputAttack();
    s.frame();
    const AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(1);
    // Keeps the last time seen inside the reaction, so the time of whatever state follows cannot
    // overwrite it.
    if (info.IsName("Get Hit")) reactionTime = info.normalizedTime;
  }
  EXPECT_TRUE(hero->IsAttacking());
  EXPECT_NEAR(reactionTime, 0.7f, 2 * kFrame);  // the first request that survived came at 70 %
}

}  // namespace
}  // namespace lb
