// The enemy controller's decisions, read as the commands it leaves on a motor that is switched off (so nothing
// consumes them), and one live approach; then the sleep by distance to the main player.

#include "combat/combat_fixture.hpp"
#include "controllers/ai_controller.hpp"
#include "controllers/character_sleep.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {
using namespace test;

// One frame's requests copied off the motor, so a test can hold them while the next decision
// clears the motor's own fields.
struct Commands {
  float movement;
  bool jump;
  bool attack;
};

// With the motor off, no character walks by itself: movement commands show only as numbers, and
// the tests set positions by hand with `place`.
struct AIScene : CombatScene {
  /// An enemy with an `AIController` whose motor is switched off but still registered.
  AIController* enemy(const std::string& name, Vec3 feet, CharacterDirection direction = CharacterDirection::Right,
                      const std::function<void(AIController&)>& setup = {}) {
    // The controller is added and set up inside the construction callback while the motor is still
    // on; the freezing comes once `fighter` has returned.
    CharacterMotor* m = fighter(name, feet, direction, 0, [&](GameObject& o, CharacterMotor&, Weapon&) {
      auto* ai = o.AddComponent<AIController>();
      if (setup) setup(*ai);
    });
    return frozen(*m)->gameObject().GetComponent<AIController>();
  }
  /// A character without a controller (the hero's side), switched off but registered.
  CharacterMotor* opponent(const std::string& name, Vec3 feet) {
    return frozen(*fighter(name, feet, CharacterDirection::Left, 0));
  }
  CharacterMotor* frozen(CharacterMotor& m) {
    // Order matters: registering after the switch-off puts the motor on the list even if disabling
    // takes it off. The notice test depends on that list and on its order.
    m.setEnabled(false);
    Characters::Register(&m);
    return &m;
  }
  /// One frame; what the controller asked of its motor in it.
  Commands decide(AIController& ai) {
    CharacterMotor& m = motorOf(ai);
    // Nothing consumes these three requests, so one left from an earlier frame would read as a new
    // one. Other fields, such as `_wantsToStandUp`, are not cleared and keep what earlier frames
    // left there.
    stateOf<float>(m, "_movementInput") = 0;
    stateOf<bool>(m, "_jumpInput") = false;
    stateOf<bool>(m, "_wantsToAttack") = false;
    frame();
    return {stateOf<float>(m, "_movementInput"), flag(m, "_jumpInput"), flag(m, "_wantsToAttack")};
  }
  static CharacterMotor& motorOf(AIController& ai) { return *ai.gameObject().GetComponent<CharacterMotor>(); }
};

void place(Component& c, Vec3 feet) { c.transform().setPosition(feet); }

TEST(Patrol, WalksRightFirstTurnsAtEachEndAndJumpsAtWhatBlocksIt) {
  AIScene s;
  AIController* ai = s.enemy("Enemy", Vec3(0));
  CharacterMotor& m = AIScene::motorOf(*ai);
  EXPECT_EQ(s.decide(*ai).movement, 1);
  // The default reach is one camera-right length from the home point, here x = 1, which is where
  // the enemy is put next.
  EXPECT_EQ(ai->RightPoint(), Vec3(0) + m.CameraRight());

  place(*ai, Vec3(1, 0, 0));  // the right end
  // Turning takes two decisions: the one made at the end point gives no movement and keeps the old
  // facing, and the next one walks back and turns the body.
  EXPECT_EQ(s.decide(*ai).movement, 0);
  EXPECT_EQ(m.Direction, CharacterDirection::Right);
  EXPECT_EQ(s.decide(*ai).movement, -1);
  EXPECT_EQ(m.Direction, CharacterDirection::Left);
  place(*ai, Vec3(-1, 0, 0));
  EXPECT_EQ(s.decide(*ai).movement, 0);
  EXPECT_EQ(s.decide(*ai).movement, 1);

  // Facing a wall (the body still looks right): a jump every frame and no walking.
  stateOf<Ref<GameObject>>(m, "_obstacle") = s.box("Wall", Vec3(2, 1, 0), Vec3(0.2f, 2, 2));
  // The obstacle is written straight into the motor's field. Since `decide` lowers the jump
  // request before each frame, three true readings mean three separate requests.
  for (int i = 0; i < 3; ++i) {
    const Commands c = s.decide(*ai);
    EXPECT_TRUE(c.jump);
    EXPECT_EQ(c.movement, 0);
  }
}

TEST(Patrol, WithoutReachItReversesEveryFrameOnItsHomePoint) {
  AIScene s;
  AIController* ai = s.enemy("Enemy", Vec3(0), CharacterDirection::Right, [](AIController& a) {
    a.PatrolLeft = 0;
    a.PatrolRight = 0;
  });
  // Both ends coincide with the home point, so every frame is a turning frame without movement.
  // Four reversals run 1, −1, 1, −1, 1 and end where they began; an odd number of frames would end
  // on −1.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.decide(*ai).movement, 0) << i;
  EXPECT_EQ(stateOf<int>(*ai, "_direction"), 1);
}

TEST(Notice, TheLastOpponentInRangeInRegistryOrderBecomesTheTarget) {
  AIScene s;
  AIController* ai = s.enemy("Enemy", Vec3(0));
  s.enemy("Ally", Vec3(-1, 0, 0));              // same side: never noticed
  s.opponent("TooFar", Vec3(-2, 0, 0));          // exactly at the notice distance
  CharacterMotor* first = s.opponent("First", Vec3(1.5f, 0, 0));
  CharacterMotor* second = s.opponent("Second", Vec3(0, 0, 1.9f));
  // First is nearer (1.5) than Second (1.9), yet Second wins because it was registered later. Its
  // offset lies along z, so the range is not measured along x alone.
  s.decide(*ai);
  EXPECT_EQ(ai->State, AIState::Attack);
  EXPECT_EQ(ai->Target.get(), &second->gameObject());
  // `Attack` changes the target and the state in the call itself, with no frame between; passing
  // null drops the target and returns to patrol.
  ai->Attack(&first->gameObject());
  EXPECT_EQ(ai->Target.get(), &first->gameObject());
  ai->Attack(nullptr);
  EXPECT_EQ(ai->State, AIState::Patrol);
  EXPECT_EQ(ai->Target.get(), nullptr);
}

TEST(Approach, WalksAtTheTargetByPathCoordinate) {
  struct Case {
    const char* what;
    float angle;  // 0: path right is exactly +Z, so sideways offsets leave coordinates exactly equal
    Vec3 enemy, target;
    float movement;
    CharacterDirection facing;
  };
  // Facing and movement are separate results. Equal coordinates face Left in both angle 0 cases,
  // though the pair stands 1.5 apart across the path; at coordinate 2 the movement is 0, at
  // coordinate 0 it is 1.
  for (const Case& c : {
           Case{"target to the right", 90, Vec3(0), Vec3(3, 0, 0), 1, CharacterDirection::Right},
           Case{"target to the left", 90, Vec3(0), Vec3(-3, 0, 0), -1, CharacterDirection::Left},
           Case{"same non-zero coordinate", 0, Vec3(1.5f, 0, 2), Vec3(0, 0, 2), 0, CharacterDirection::Left},
           Case{"both at coordinate 0", 0, Vec3(0), Vec3(1.5f, 0, 0), 1, CharacterDirection::Left},
           Case{"within the stop distance", 90, Vec3(0), Vec3(0.65f, 0, 0), 0, CharacterDirection::Right},
       }) {
    AIScene s;
    // Noticing is off, so the target can come only from the `Attack` call below, even in the cases
    // where the hero stands close.
    AIController* ai = s.enemy("Enemy", c.enemy, CharacterDirection::Right, [](AIController& a) { a.AutoNotice = false; });
    AIScene::motorOf(*ai).Angle = c.angle;
    ai->Attack(&s.opponent("Hero", c.target)->gameObject());
    EXPECT_EQ(s.decide(*ai).movement, c.movement) << c.what;
    EXPECT_EQ(AIScene::motorOf(*ai).Direction, c.facing) << c.what;
  }
}

TEST(Approach, ForgetsATargetBeyondTheForgetDistance) {
  AIScene s;
  AIController* ai = s.enemy("Enemy", Vec3(0));
  // Exactly 15 is still remembered and 15.01 is not. Both lie far outside the notice distance of
  // 2, so the forgotten hero is not picked up again and the state stays Patrol.
  CharacterMotor* hero = s.opponent("Hero", Vec3(15, 0, 0));
  ai->Attack(&hero->gameObject());
  s.decide(*ai);
  EXPECT_EQ(ai->State, AIState::Attack);
  place(*hero, Vec3(15.01f, 0, 0));
  s.decide(*ai);
  EXPECT_EQ(ai->State, AIState::Patrol);
  EXPECT_EQ(ai->Target.get(), nullptr);
}

/// Frames from the first decision until the first blow, or -1 within `frames`.
int firstBlow(AIScene& s, AIController& ai, int frames, const std::function<void(int)>& each = {}) {
  // Counting from 1 makes the result times `kFrame` the elapsed time. `each` runs before the
  // decision, so what it changes is seen in that same frame.
  for (int i = 1; i <= frames; ++i) {
    if (each) each(i);
    if (s.decide(ai).attack) return i;
  }
  return -1;
}

TEST(Countdown, StrikesAWaitAfterComingWithinReachUnlessSomethingStopsIt) {
  struct Case {
    const char* what;
    bool allyAbove, targetDead, hitEveryHalfSecond, resetOnHit;
    bool strikes;
  };
  // Only the first and last cases strike. The ally stands between the two fighters along x and
  // holds the blow back although it is 3 units up; hits every 0.5 s keep restarting a one-second
  // wait unless the reset is turned off.
  for (const Case& c : {Case{"clear", false, false, false, true, true},
                        Case{"an ally ahead, high above", true, false, false, true, false},
                        Case{"a dead target", false, true, false, true, false},
                        Case{"hit every 0.5 s", false, false, true, true, false},
                        Case{"hit but not reset", false, false, true, false, true}}) {
    AIScene s;
    AIController* ai = s.enemy("Enemy", Vec3(0), CharacterDirection::Right,
                               [&](AIController& a) { a.ResetAttackCounterOnHit = c.resetOnHit; });
    CharacterMotor* hero = s.opponent("Hero", Vec3(0.85f, 0, 0));  // within 0.9, beyond 0.7
    if (c.allyAbove) s.enemy("Ally", Vec3(0.4f, 3, 0));
    hero->IsAlive = !c.targetDead;
    ai->Attack(&hero->gameObject());
    CharacterMotor& m = AIScene::motorOf(*ai);
    // 150 frames are 3 s, three times the wait, so a result of −1 means the blow was held back and
    // not merely late.
    const int blow = firstBlow(s, *ai, 150, [&](int frame) {
      // Raised for one frame in 25 (frames 25, 50, 75 …) and lowered again on the next, because
      // the test writes the flag on every frame.
      if (c.hitEveryHalfSecond) stateOf<bool>(m, "_isGettingHit") = frame % 25 == 0;
    });
    if (c.strikes)
      EXPECT_NEAR(blow * kFrame, 1.0f, 2 * kFrame) << c.what;
    else
      EXPECT_EQ(blow, -1) << c.what;
  }
}

TEST(Countdown, AKnockedDownEnemyGivesNoInput) {
  for (bool autoStandUp : {false, true}) {
    AIScene s;
    AIController* ai = s.enemy("Enemy", Vec3(0), CharacterDirection::Right,
                               [&](AIController& a) { a.AutoStandUp = autoStandUp; });
    ai->Attack(&s.opponent("Hero", Vec3(0.85f, 0, 0))->gameObject());
    CharacterMotor& m = AIScene::motorOf(*ai);
    stateOf<bool>(m, "_isFalling") = true;
    // 60 frames are 1.2 s, longer than the one-second wait, with the hero within reach: a
    // countdown that kept running while down would show as an attack.
    for (int i = 0; i < 60; ++i) {
      const Commands c = s.decide(*ai);
      ASSERT_TRUE(c.movement == 0 && !c.jump && !c.attack) << i;
    }
    // `decide` does not clear this request, so one made in any of the 60 frames is still there to
    // read.
    EXPECT_EQ(flag(m, "_wantsToStandUp"), autoStandUp);
    EXPECT_EQ(stateOf<float>(*ai, "_attack"), 0);
  }
}

TEST(Approach, ALiveEnemyClosesInAndStrikesASecondAfterComingWithinReach) {
  // The plain combat scene leaves the motors on, so here the enemy really walks and its distance
  // to the hero changes from its own commands.
  CombatScene s;
  CharacterMotor* hero = s.fighter("Hero", Vec3(0), CharacterDirection::Right, 0);
  CharacterMotor* enemy = s.fighter("Enemy", Vec3(3, 0, 0), CharacterDirection::Left, 0,
                                    [](GameObject& o, CharacterMotor& m, Weapon&) {
                                      o.AddComponent<AIController>();
                                      m.Weapon = nullptr;  // requests stay pending: the first blow shows
                                    });
  s.frame(5);
  // At 3 units the hero is beyond the notice distance of 2, so the target is given by hand.
  enemy->GetComponent<AIController>()->Attack(&hero->gameObject());
  auto distance = [&] { return Length(enemy->transform().position() - hero->transform().position()); };
  const int withinReach = stepUntil(s, [&] { return distance() < 0.9f; });
  ASSERT_GT(withinReach, 0);
  // Counted from the frame that came within 0.9, not from the start of the walk. The enemy keeps
  // closing in during the wait, so the distances below are smaller than 0.9.
  const int blow = stepUntil(s, [&] { return flag(*enemy, "_wantsToAttack"); }, 100);
  EXPECT_NEAR(blow * kFrame, 1.0f, 2 * kFrame);
  EXPECT_LE(distance(), 0.75f);
  EXPECT_GE(distance(), 0.59f);  // capsules touching at most
}

TEST(Sleep, ByDistanceToTheMainPlayerWithAGap) {
  AIScene s;
  CharacterMotor* hero = s.opponent("Hero", Vec3(0));
  Characters::MainPlayer = Characters::Get(&hero->gameObject());
  // Built with `fighter`, not `enemy`, because the motor's enabled state is what the test reads
  // and must start out on.
  CharacterMotor* enemy = s.fighter("Enemy", Vec3(10, 0, 0), CharacterDirection::Left, 0,
                                    [](GameObject& o, CharacterMotor&, Weapon&) {
                                      o.AddComponent<AIController>();
                                      o.AddComponent<CharacterSleep>();
                                    });
  struct Step {
    float distance;
    bool awake;
  };
  // The steps share one enemy and their order matters. At 40 it stays as it was: awake when coming
  // from 10, asleep when coming from 60.1. Only 19.9 wakes it again.
  for (const Step& step : {Step{10, true}, Step{40, true}, Step{60.1f, false}, Step{40, false}, Step{19.9f, true}}) {
    place(*enemy, Vec3(step.distance, 0, 0));
    s.frame();
    EXPECT_EQ(enemy->enabled(), step.awake) << step.distance;
    EXPECT_EQ(enemy->GetComponent<AIController>()->enabled(), step.awake) << step.distance;
    EXPECT_EQ(enemy->GetComponent<Animator>()->enabled(), step.awake) << step.distance;
    EXPECT_EQ(enemy->GetComponent<CapsuleCollider>()->enabled(), step.awake) << step.distance;
    // A sleeping body is kinematic and collides with nothing, so these two flags go opposite ways.
    EXPECT_EQ(bodyOf(*enemy).isKinematic, !step.awake) << step.distance;
    EXPECT_EQ(bodyOf(*enemy).detectCollisions, step.awake) << step.distance;
    bool listed = false;
    for (const Character& c : Characters::All()) listed |= c.Motor.get() == enemy;
    EXPECT_EQ(listed, step.awake) << step.distance;
  }
  // Waking moved the patrol's home point to where it woke.
  EXPECT_NEAR(enemy->GetComponent<AIController>()->LeftPoint().x, 19.9f - 1, 1e-3f);
}

TEST(Sleep, TheFirstDecisionUsesTheWakingDistance) {
  for (float distance : {19.9f, 40.0f}) {
    AIScene s;
    CharacterMotor* hero = s.opponent("Hero", Vec3(0));
    Characters::MainPlayer = Characters::Get(&hero->gameObject());
    CharacterMotor* enemy = s.fighter("Enemy", Vec3(distance, 0, 0), CharacterDirection::Left, 0,
                                      [](GameObject& o, CharacterMotor&, Weapon&) {
                                        o.AddComponent<AIController>();
                                        o.AddComponent<CharacterSleep>();
                                      });
    // At 40 an enemy already awake would stay awake, as the test above shows. Before any decision
    // there is no state to keep, so the first frame puts it to sleep.
    s.frame();
    EXPECT_EQ(enemy->enabled(), distance < 20) << distance;
  }
}

}  // namespace
}  // namespace lb
