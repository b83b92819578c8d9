// The path: line helpers, yaw easing, snapping onto the segment, and turns taken and undone.

#include "motor/motor_fixture.hpp"
#include "motor/path_util.hpp"
#include "motor/turn.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace lb {
namespace {
using test::MotorScene;
using test::stateOf;

// FindDeltaPath answers an unclamped position along a to b, where 0 is a and 1 is b. For p = (5,
// 1, 0) it is dot((5, 1, 0), (2, 0, 0)) / 4 = 2.5, so the line point is x = 5, while the segment
// point stops at b, x = 2.
TEST(PathUtil, LineAndSegmentHelpers) {
  const Vec3 a(0, 0, 0), b(2, 0, 0);
  struct Case {
    Vec3 p;
    float t;
    Vec3 onLine, onSegment;
  };
  const Case cases[] = {
      {Vec3(1, 0, 0), 0.5f, Vec3(1, 0, 0), Vec3(1, 0, 0)},    // on the line: itself
      {Vec3(1, 3, -2), 0.5f, Vec3(1, 0, 0), Vec3(1, 0, 0)},
      {Vec3(5, 1, 0), 2.5f, Vec3(5, 0, 0), Vec3(2, 0, 0)},    // beyond b
      {Vec3(-1, 0, 1), -0.5f, Vec3(-1, 0, 0), Vec3(0, 0, 0)},  // before a
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Util::FindDeltaPath(a, b, c.p), c.t);
    EXPECT_EQ(Util::FindClosestToLine(a, b, c.p), c.onLine);
    EXPECT_EQ(Util::FindClosestToPath(a, b, c.p), c.onSegment);
  }
  // With both ends equal the squared length is 0, so the projection has no divisor. The expected
  // answer is the point itself, not NaN.
  EXPECT_EQ(Util::FindClosestToLine(a, a, Vec3(3)), a);  // a degenerate line answers its point
}

float yawOf(CharacterMotor& m) { return m.transform().eulerAngles().y; }

// The factor per step is 1 - 7 * 0.02 * speedUp. At speed-up 1 the gap of 50 goes to 43, then
// 36.98; at 2 it goes to 36, then 25.92. The speed-up therefore scales the share closed, not the
// number of steps.
TEST(Yaw, EasesFourteenPercentOfTheGapPerStep) {
  for (float speedUp : {1.0f, 2.0f}) {
    MotorScene s;
    s.floor();
    CharacterMotor* m = s.character("Turner", Vec3(0));
    s.frame(3);
    m->SpeedUp(speedUp, 10);
    m->transform().setEulerAngles(Vec3(0, 40, 0));  // 50° short of the walk angle 90
    float gap = 50;
    for (int i = 0; i < 5; ++i) {
      s.frame();
      gap *= 1 - 7 * test::kFrame * speedUp;
      EXPECT_NEAR(90 - yawOf(*m), gap, 1e-3f) << "speed-up " << speedUp << ", step " << i;
    }
  }
}

// A half turn is equally far both ways, so the end yaw alone would not show which side the body
// passed. The first step does: 180 * 0.14 = 25.2 degrees, which gives 115.2 on the way out.
TEST(Yaw, TurningAroundGoesThroughAnglePlusNinetyBothWays) {
  MotorScene s;
  s.floor();
  CharacterMotor* m = s.character("Turner", Vec3(0));
  s.frame(3);
  m->Direction = CharacterDirection::Left;  // from yaw 90 to 270, through increasing yaw
  s.frame();
  EXPECT_NEAR(yawOf(*m), 90 + 180 * 0.14f, 1e-3f);
  s.frame(60);
  // DeltaAngle compares modulo a full turn, so a yaw read as -90 counts as 270 too.
  EXPECT_NEAR(std::abs(DeltaAngle(yawOf(*m), 270)), 0, 0.5f);
  m->Direction = CharacterDirection::Right;  // and back, through decreasing yaw
  s.frame();
  // The sign pins the direction and the next line the size. The tolerance is wider here because
  // the first turn ends only almost at 270.
  EXPECT_LT(DeltaAngle(270, yawOf(*m)), 0);
  EXPECT_NEAR(std::abs(DeltaAngle(270, yawOf(*m))), 180 * 0.14f, 0.2f);
}

// A standing character would ease from 30 toward 90 and reach about 52 in three steps, so an
// unchanged 30 shows that easing is off during a fall.
TEST(Yaw, AFallenCharacterKeepsItsYaw) {
  MotorScene s;
  s.floor();
  CharacterMotor* m = s.character("Faller", Vec3(0));
  s.frame(3);
  m->KnockOut(false);
  m->transform().setEulerAngles(Vec3(0, 30, 0));
  s.frame(3);
  EXPECT_NEAR(yawOf(*m), 30, 1e-3f);
}

// The character is built at z = 2 with its path along X, so its line is z = 2. A sideways offset
// of 0.7 has to vanish within a single step.
TEST(PathSnap, TheBodyIsPulledOntoTheSegmentLine) {
  MotorScene s;
  s.floor();
  CharacterMotor* m = s.character("Walker", Vec3(0, 0, 2));
  s.frame(2);
  m->transform().setPosition(Vec3(3, 0, 2.7f));
  s.frame();
  EXPECT_NEAR(test::positionOf(*m).z, 2, 1e-4f);
}

// The trigger box covers x from 4 to 6, so a walker coming from the origin enters it a full unit
// before the centre at x = 5.
struct Corner : ::testing::Test {
  MotorScene s;
  Turn* turn = nullptr;
  CharacterMotor* m = nullptr;
  void SetUp() override {
    s.floor();
    GameObject* t = s.world.BeginObject("Corner");
    t->transform().setPosition(Vec3(5, 0, 0));
    auto* volume = t->AddComponent<BoxCollider>();
    volume->size = Vec3(2, 4, 2);
    volume->isTrigger = true;
    turn = t->AddComponent<Turn>();
    s.world.FinishConstruction(t);
    m = s.character("Walker", Vec3(0, 0, 0));
    s.frame(3);
  }
  /// Walks until `done` holds (at most 5 s).
  template <class Fn>
  void walk(float input, Fn done) {
    // Input is given anew every frame because a command does not last. Running out of frames is
    // not reported here; the expectations after each walk have to catch it.
    for (int i = 0; i < 250 && !done(); ++i) {
      m->InputMovement(input);
      s.frame();
    }
  }
};

// NextAngle changes on approach and Angle only at the centre, so the walk is cut at each of these
// changes to check them separately. The way back must remove the recorded turn instead of adding a
// second one, which is why _turns has to end up empty.
TEST_F(Corner, TakenAtTheCentreAndUndoneOnTheWayBack) {
  EXPECT_FLOAT_EQ(turn->EnterAngle(), -90);
  EXPECT_FLOAT_EQ(turn->ExitAngle(), 180);

  walk(1, [&] { return m->NextAngle() != 90; });
  EXPECT_FLOAT_EQ(m->NextAngle(), 180);  // announced before the centre
  EXPECT_FLOAT_EQ(m->Angle, 90);
  EXPECT_LT(test::positionOf(*m).x, 5);

  walk(1, [&] { return m->Angle != 90; });
  EXPECT_FLOAT_EQ(m->Angle, 180);
  EXPECT_TRUE(m->IsLastTurn(*turn));
  walk(1, [&] { return test::positionOf(*m).z < -3; });
  EXPECT_NEAR(test::positionOf(*m).x, 5, 1e-3f);  // on the line through the corner along −Z

  // Facing is set along with the negative input, since a body facing away from its walk direction
  // gains no speed.
  m->Direction = CharacterDirection::Left;
  walk(-1, [&] { return m->Angle != 180; });
  EXPECT_FLOAT_EQ(m->Angle, 90);
  EXPECT_FALSE(m->IsLastTurn(*turn));
  EXPECT_TRUE(stateOf<std::vector<TurnDesc>>(*m, "_turns").empty());
  walk(-1, [&] { return test::positionOf(*m).x < 2; });
  EXPECT_NEAR(test::positionOf(*m).z, 0, 1e-3f);  // back on the first segment
}

// Here the turn is announced but not taken, so Angle stays 90 throughout and only NextAngle has
// something to restore.
TEST_F(Corner, BackingOutBeforeTheCentreTakesTheCameraBack) {
  walk(1, [&] { return m->NextAngle() != 90; });
  m->Direction = CharacterDirection::Left;
  walk(-1, [&] { return test::positionOf(*m).x < 2; });
  EXPECT_FLOAT_EQ(m->NextAngle(), 90);
  EXPECT_FLOAT_EQ(m->Angle, 90);
}

TEST_F(Corner, InputTurnRules) {
  // Angles are compared with a small tolerance: 90.005 counts as the current 90, so no turn is
  // recorded.
  m->InputTurn(*turn, 90.005f);  // already on that segment: nothing
  EXPECT_FALSE(m->IsLastTurn(*turn));
  m->InputTurn(*turn, 180);
  EXPECT_TRUE(m->IsLastTurn(*turn));
  m->InputTurn(*turn, 180);  // the same angle again: nothing
  EXPECT_EQ(stateOf<std::vector<TurnDesc>>(*m, "_turns").size(), 1u);
  m->InputTurn(*turn, 90);  // back through it: undone
  EXPECT_FLOAT_EQ(m->Angle, 90);
  EXPECT_FLOAT_EQ(m->NextAngle(), 90);
  EXPECT_FALSE(m->IsLastTurn(*turn));
}

}  // namespace
}  // namespace lb
