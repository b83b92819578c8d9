// The weapon on its own: which touched colliders a swing strikes, what the hit carries, the swing's window and
// timer, the sequence announcements and the attack's dash.

#include "combat/combat_fixture.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace test {
// Ties each message name to its handler, so that a message sent by name reaches the log. It stands
// in this source file because the fixture header is included by several; a new handler in
// `MessageLog` needs a line here as well.
LB_REGISTER_COMPONENT(MessageLog) {
  type.method<&MessageLog::OnInitiateAttack>("OnInitiateAttack");
  type.method<&MessageLog::OnAttack>("OnAttack");
  type.method<&MessageLog::OnFinishAttack>("OnFinishAttack");
  type.method<&MessageLog::OnHit>("OnHit");
  type.method<&MessageLog::OnHitTarget>("OnHitTarget");
  type.method<&MessageLog::Die>("Die");
}
}  // namespace test

namespace {
using namespace test;

// Dereferences the lookup unchecked, so it is meant for fighters, which carry a capsule.
Collider& capsuleOf(CharacterMotor& m) { return *m.gameObject().GetComponent<CapsuleCollider>(); }

TEST(DamageCheck, StrikesWhatStandsAheadOrExactlyBeside) {
  struct Case {
    const char* what;
    Vec3 feet;
    bool struck;
  };
  // With the swing pointing along +X, the offsets to the target give products of 0.8, 0, -0.01 and
  // -0.8. Zero still counts as a strike and anything negative does not.
  for (const Case& c : {Case{"ahead", Vec3(0.8f, 0, 0), true}, Case{"exactly beside", Vec3(0, 0, 0.8f), true},
                        Case{"slightly behind", Vec3(-0.01f, 0, 0.8f), false},
                        Case{"behind", Vec3(-0.8f, 0, 0), false}}) {
    // No frame is stepped in this test, so the contact sent by hand is the sole one and the timer
    // keeps the value written to it.
    CombatScene s;
    CharacterMotor* hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right);
    CharacterMotor* enemy = s.fighter("Enemy", c.feet, CharacterDirection::Left);
    Weapon& sword = weaponOf(*hero);
    sword.AttackBy(hero, lb::Attack::Default(), Vec3(1, 0, 0));  // exactly +X: beside gives a product of 0
    // Must follow `AttackBy`, which starts the timer at the attack's full duration and would
    // overwrite this value.
    swingTimer(*hero) = 0.3f;                                      // inside the window
    sword.SendTriggerStay(capsuleOf(*enemy));
    EXPECT_EQ(healthOf(*enemy).Health, c.struck ? 50 : 100) << c.what;
    EXPECT_EQ(swingTimer(*hero) == 0, c.struck) << c.what << ": a blow closes the window";
  }
}

TEST(DamageCheck, TheHitAndItsMessages) {
  CombatScene s;
  CharacterMotor* hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right);
  CharacterMotor* enemy = s.fighter("Enemy", Vec3(0.8f, 0, 0), CharacterDirection::Left);
  // The values differ from the defaults of 50, 0.1 and 0.05, so a field that was not carried over
  // from the attack to the hit would show.
  lb::Attack attack;
  attack.Damage = 30;
  attack.HitPause = 0.2f;
  attack.HitPauseDelay = 0.07f;
  Weapon& sword = weaponOf(*hero);
  sword.AttackBy(hero, attack, hero->Forward());
  EXPECT_EQ(MessageLog::entries, std::vector<std::string>{"HeroSword:OnAttack"});
  EXPECT_EQ(MessageLog::lastAttack.Damage, 30);
  swingTimer(*hero) = 0.5f;
  // Drops the OnAttack entry, leaving the list to the messages of the blow itself. Their order is
  // checked too: the target first, then the weapon, then the attacker.
  MessageLog::entries.clear();

  sword.SendTriggerStay(capsuleOf(*enemy));
  EXPECT_EQ(MessageLog::entries,
            (std::vector<std::string>{"Enemy:OnHit", "HeroSword:OnHitTarget", "Hero:OnHitTarget"}));
  const Hit& hit = MessageLog::lastHit;
  const Vec3 blade = sword.transform().position();
  EXPECT_EQ(hit.Position, blade);
  // The normal points from the target toward the weapon. With the sword 1 above the hero's feet
  // and the target 0.8 ahead, the offset is (-0.8, 1, 0), or about (-0.62, 0.78, 0) at unit
  // length.
  EXPECT_NEAR(Length(hit.Normal - glm::normalize(blade - Vec3(0.8f, 0, 0))), 0, 1e-6f);  // from the target's feet
  EXPECT_EQ(hit.Damage, 30);
  EXPECT_EQ(hit.Attacker.get(), &hero->gameObject());
  EXPECT_EQ(hit.HitPauseDuration, 0.2f);
  EXPECT_EQ(hit.HitPauseDelay, 0.07f);
  EXPECT_EQ(healthOf(*enemy).Health, 70);
}

TEST(DamageCheck, IgnoresWhatIsNoCharacterTheAttackerAndASecondTarget) {
  CombatScene s;
  CharacterMotor* hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right);
  CharacterMotor* first = s.fighter("First", Vec3(0.8f, 0, 0), CharacterDirection::Left);
  CharacterMotor* second = s.fighter("Second", Vec3(0.8f, 0, 0.7f), CharacterDirection::Left);
  GameObject* crate = s.box("Crate", Vec3(0.8f, 0.5f, -0.8f), Vec3(0.4f));
  Weapon& sword = weaponOf(*hero);
  sword.AttackBy(hero, lb::Attack::Default(), hero->Forward());
  swingTimer(*hero) = 0.3f;

  // The crate and the hero himself come before the real targets, because a strike closes the
  // window and they would then be ignored for that reason alone.
  sword.SendTriggerStay(*crate->GetComponent<BoxCollider>());
  sword.SendTriggerStay(capsuleOf(*hero));
  EXPECT_EQ(swingTimer(*hero), 0.3f);  // still open: neither counted
  // Uses the enter message where the other tests use stay: a collider can be struck on its first
  // contact.
  sword.SendTriggerEnter(capsuleOf(*first));
  sword.SendTriggerEnter(capsuleOf(*second));
  EXPECT_EQ(healthOf(*first).Health, 50);
  EXPECT_EQ(healthOf(*second).Health, 100);  // one swing strikes one target
  // The second enemy is also in front and in reach of the same swing, but the first blow has
  // already set the timer to 0.
  EXPECT_EQ(stateOf<int>(sword, "_hitCount"), 1);
}

TEST(DamageCheck, TheWindowOpensAfterTheHitDelayAndClosesAtZero) {
  struct Case {
    float timer;
    bool struck;
  };
  // Duration 0.6 with a HitDelay of 0.2: blows land while the timer is strictly between 0 and 0.4.
  for (const Case& c : {Case{0.6f, false}, Case{0.41f, false}, Case{0.39f, true}, Case{0.01f, true},
                        Case{0, false}, Case{-0.01f, false}}) {
    CombatScene s;
    CharacterMotor* hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right);
    CharacterMotor* enemy = s.fighter("Enemy", Vec3(0.8f, 0, 0), CharacterDirection::Left);
    lb::Attack attack;
    attack.HitDelay = 0.2f;
    weaponOf(*hero).AttackBy(hero, attack, hero->Forward());
    // Setting the timer by hand tests each edge without stepping frames. At 0.41 the swing is 0.19
    // old and still within the delay; at 0.39 it is 0.21 old and strikes.
    swingTimer(*hero) = c.timer;
    weaponOf(*hero).SendTriggerStay(capsuleOf(*enemy));
    EXPECT_EQ(healthOf(*enemy).Health < 100, c.struck) << c.timer;
  }
}

TEST(Swing, TimerRunsAtTheSpeedSetByInputDuration) {
  CombatScene s;
  CharacterMotor* hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right);
  Weapon& sword = weaponOf(*hero);
  sword.AttackBy(hero, lb::Attack::Default(), hero->Forward());
  // The rate is one over the length: 1 / 0.5 = 2. Neither 0 nor infinity gives a usable rate, so
  // the two calls after this one must leave the 2 in place.
  sword.InputDuration(0.5f);  // an animation of half a second: the timer runs twice as fast
  sword.InputDuration(0);     // ignored, as are endless lengths
  sword.InputDuration(std::numeric_limits<float>::infinity());
  // Ten frames are 0.2 s, which at double speed takes 0.4 off the timer and leaves 0.2 of the 0.6.
  s.frame(10);
  EXPECT_NEAR(swingTimer(*hero), 0.6f - 0.2f * 2, 1e-5f);
}

TEST(Swing, SequenceIsAnnouncedAndFinishedOnce) {
  CombatScene s;
  CharacterMotor* hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right);
  Weapon& sword = weaponOf(*hero);
  // Were this call announced, the list below would begin with an OnFinishAttack. The repeated
  // calls further down check in the same way that a sequence is neither opened nor closed twice.
  sword.FinishAttack();  // nothing announced yet: nothing to finish
  sword.InitiateAttack();
  sword.InitiateAttack();
  sword.AttackBy(hero, lb::Attack::Default(), hero->Forward());
  sword.FinishAttack();
  sword.FinishAttack();
  EXPECT_EQ(MessageLog::entries,
            (std::vector<std::string>{"HeroSword:OnInitiateAttack", "HeroSword:OnAttack", "HeroSword:OnFinishAttack"}));
  EXPECT_EQ(swingTimer(*hero), 0);  // finishing ends the swing
}

TEST(Swing, AnAttackWithADashDashesItsPerformer) {
  // A dash of 0 means none, so the first round checks that an ordinary attack leaves its performer
  // where it is.
  for (float dash : {0.0f, 1.5f}) {
    CombatScene s;
    CharacterMotor* hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right);
    s.frame(5);
    lb::Attack attack;
    attack.Dash = dash;
    weaponOf(*hero).AttackBy(hero, attack, hero->Forward());
    // Checked without stepping a frame: `AttackBy` itself starts the dash on the motor it is
    // given.
    EXPECT_EQ(hero->IsDashing(), dash > 0) << dash;
    weaponOf(*hero).AttackBy(nullptr, attack, hero->Forward());  // without a performer: no dash, no crash
  }
}

}  // namespace
}  // namespace lb
