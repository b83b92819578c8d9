// Table tests of the game's math conventions against hand-computed values.
#include "platform/math/math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lb {
namespace {

constexpr float kTol = 1e-4f;

void expectVec(Vec3 expected, Vec3 actual, float tol = kTol) {
  EXPECT_NEAR(expected.x, actual.x, tol);
  EXPECT_NEAR(expected.y, actual.y, tol);
  EXPECT_NEAR(expected.z, actual.z, tol);
}

// Same rotation up to the quaternion's sign.
void expectSameRotation(Quat expected, Quat actual) {
  EXPECT_NEAR(std::fabs(glm::dot(expected, actual)), 1.0f, 1e-5f);
}

// An angle in 0..360 compared modulo 360 (359.99996 and 0 are the same reading).
void expectDegrees(float expected, float actual) {
  EXPECT_NEAR(0.0f, DeltaAngle(expected, actual), 1e-2f) << "expected " << expected << " got " << actual;
  EXPECT_GE(actual, 0.0f);
  EXPECT_LT(actual, 360.0f);
}

TEST(MathConstants, EpsilonIsTheSmallestPositiveFloat) {
  EXPECT_EQ(kEpsilon, std::numeric_limits<float>::denorm_min());
  EXPECT_GT(kEpsilon, 0.0f);
  EXPECT_EQ(kEpsilon / 2.0f, 0.0f);
}

TEST(MathYaw, DirectionOfAYaw) {
  const float h = std::sqrt(0.5f);
  struct Case {
    float yaw;
    Vec3 direction;
  } cases[] = {
      {0, {0, 0, 1}},   {90, {1, 0, 0}},  {180, {0, 0, -1}}, {270, {-1, 0, 0}},
      {-90, {-1, 0, 0}}, {45, {h, 0, h}}, {450, {1, 0, 0}},  {-135, {-h, 0, -h}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    expectVec(c.direction, YawDirection(c.yaw));
    EXPECT_NEAR(0.0f, DeltaAngle(c.yaw, YawOf(c.direction)), 1e-3f);
  }
  // YawOf ignores height and length, and stays in −180..180.
  EXPECT_NEAR(90.0f, YawOf({3, 7, 0}), 1e-4f);
  EXPECT_NEAR(-90.0f, YawOf({-2, -1, 0}), 1e-4f);
  EXPECT_NEAR(180.0f, std::fabs(YawOf({0, 0, -1})), 1e-4f);
}

TEST(MathEuler, AppliesZThenXThenY) {
  const float s = 0.5f, c = std::sqrt(3.0f) / 2;
  struct Case {
    Vec3 euler;
    Vec3 local, world;  // a local direction and where the rotation takes it
  } cases[] = {
      {{0, 90, 0}, kForward, {1, 0, 0}},    // yaw 90 looks along +X
      {{90, 0, 0}, kForward, {0, -1, 0}},   // pitch 90 looks down
      {{0, 0, 90}, kRight, {0, 1, 0}},      // roll 90 turns right to up
      {{90, 90, 0}, kForward, {0, -1, 0}},  // X before Y: still down (Y then X would give +X)
      {{90, 90, 0}, kUp, {1, 0, 0}},
      {{30, 0, 90}, kRight, {0, c, s}},  // Z first: right → up, then X tilts it toward +Z
      {{0, 90, 90}, kRight, {0, 1, 0}},  // Z then Y: up stays up
      {{0, 90, 90}, kUp, {0, 0, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.euler.x << "," << k.euler.y << "," << k.euler.z);
    expectVec(k.world, Euler(k.euler) * k.local);
  }
  expectSameRotation(Euler(Vec3(10, 20, 30)), Euler(10, 20, 30));
}

TEST(MathEuler, ReadsBackIn0To360) {
  struct Case {
    Vec3 in, out;
  } cases[] = {
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{0, 370, 0}, {0, 10, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{45, 180, 0}, {45, 180, 0}},
      {{0, 0, 0}, {0, 0, 0}},
      {{100, 0, 0}, {80, 180, 180}},  // past straight down: the same rotation read the short way
      // Gimbal lock: at pitch ±90 roll and yaw turn about the same axis; the reading puts all of it in yaw.
      {{90, 30, 0}, {90, 30, 0}},
      {{90, 30, 20}, {90, 10, 0}},
      {{-90, 30, 20}, {270, 50, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    Vec3 read = EulerAngles(Euler(c.in));
    expectDegrees(c.out.x, read.x);
    expectDegrees(c.out.y, read.y);
    expectDegrees(c.out.z, read.z);
    expectSameRotation(Euler(c.in), Euler(read));
  }
  // Any rotation reads back as one that rebuilds it, close to and at the poles too.
  for (float x : {-180.0f, -135.0f, -90.0f, -89.99f, -45.0f, 0.0f, 30.0f, 89.99f, 90.0f, 135.0f})
    for (float y = -180; y < 360; y += 45)
      for (float z = -180; z < 360; z += 60) {
        SCOPED_TRACE(testing::Message() << x << "," << y << "," << z);
        Vec3 read = EulerAngles(Euler(x, y, z));
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(read[i] >= 0 && read[i] < 360) << read[i];
        expectSameRotation(Euler(x, y, z), Euler(read));
      }
}

TEST(MathAngles, DeltaAngleIsShortestSigned) {
  struct Case {
    float from, to, delta;
  } cases[] = {
      {0, 90, 90},    {0, 270, -90},  {350, 10, 20},  {10, 350, -20}, {0, 180, 180},
      {0, -180, 180}, {0, 540, 180},  {720, 0, 0},    {-170, 170, -20}, {90, -90, 180},
      {0, 179, 179},  {0, 181, -179}, {-720, 45, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    EXPECT_NEAR(c.delta, DeltaAngle(c.from, c.to), 1e-3f);
  }
}

TEST(MathLerp, EveryLerpClampsItsParameter) {
  struct Case {
    float t, clamped;
  } cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.5f, 1}, {100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_FLOAT_EQ(10 * c.clamped, Lerp(0.0f, 10.0f, c.t));
    expectVec(Vec3(2, 0, -4) * c.clamped, Lerp(Vec3(0), Vec3(2, 0, -4), c.t));
    Vec2 v = Lerp(Vec2(1, 1), Vec2(3, 5), c.t);
    EXPECT_FLOAT_EQ(1 + 2 * c.clamped, v.x);
    EXPECT_FLOAT_EQ(1 + 4 * c.clamped, v.y);
    EXPECT_FLOAT_EQ(c.clamped, LerpColor(Color(0), Color(1), c.t).a);
    EXPECT_NEAR(350 + 20 * c.clamped, LerpAngle(350, 10, c.t), 1e-3f);  // the short way, through 360
    EXPECT_NEAR(90 * c.clamped, Angle(kIdentity, Lerp(kIdentity, Euler(0, 90, 0), c.t)), 2.0f);
  }
  EXPECT_FLOAT_EQ(15.0f, LerpUnclamped(0, 10, 1.5f));
  EXPECT_FLOAT_EQ(1.0f, InverseLerp(0, 10, 15));
  EXPECT_FLOAT_EQ(0.0f, InverseLerp(0, 10, -5));
  EXPECT_FLOAT_EQ(0.25f, InverseLerp(10, 0, 7.5f));
  EXPECT_FLOAT_EQ(0.0f, InverseLerp(3, 3, 3));
}

TEST(MathQuat, LerpIsNormalisedLinear) {
  Quat a = kIdentity, b = Euler(0, 90, 0);
  // nlerp meets slerp at the ends and the middle and lags it in between: 21.598° at a quarter, not 22.5°.
  EXPECT_NEAR(45.0f, Angle(a, Lerp(a, b, 0.5f)), 1e-3f);
  EXPECT_NEAR(21.59816f, Angle(a, Lerp(a, b, 0.25f)), 1e-3f);
  EXPECT_NEAR(22.5f, Angle(a, Slerp(a, b, 0.25f)), 1e-3f);
  EXPECT_NEAR(1.0f, glm::length(Lerp(a, b, 0.3f)), 1e-6f);
  // The short way even when the quaternions sit in opposite hemispheres.
  Quat q = Lerp(a, -b, 0.5f);
  EXPECT_NEAR(45.0f, Angle(a, q), 1e-3f);
  expectVec(YawDirection(45), q * kForward);
}

TEST(MathQuat, AngleAxis) {
  struct Case {
    float degrees;
    Vec3 axis, local, world;
  } cases[] = {
      {90, kUp, kForward, {1, 0, 0}},
      {90, {0, 2, 0}, kForward, {1, 0, 0}},  // the axis is normalised
      {-90, kUp, kForward, {-1, 0, 0}},
      {90, kRight, kUp, {0, 0, 1}},
      {180, kForward, kRight, {-1, 0, 0}},
      {30, {0, 0, 0}, kForward, kForward},  // no axis: identity
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    expectVec(c.world, AngleAxis(c.degrees, c.axis) * c.local);
  }
  expectSameRotation(Euler(0, 90, 0), AngleAxis(90, kUp));
}

TEST(MathQuat, FromToRotation) {
  struct Case {
    Vec3 from, to;
    float angle;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, 90},   {{0, 0, 3}, {2, 0, 0}, 90},  {{1, 0, 0}, {1, 1, 0}, 45},
      {{0, 0, 1}, {0, 0, 1}, 0},    {{0, 0, 1}, {0, 0, -1}, 180}, {{1, 0, 0}, {-5, 0, 0}, 180},
      {{0, 1, 0}, {0, -1, 0}, 180}, {{1, 2, 3}, {-2, 1, 0.5f}, 0},  // angle checked below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z);
    Quat q = FromToRotation(c.from, c.to);
    expectVec(Normalized(c.to), q * Normalized(c.from));
    EXPECT_NEAR(Angle(c.from, c.to), Angle(kIdentity, q), 1e-2f);  // the shortest rotation
    if (c.angle != 0) EXPECT_NEAR(c.angle, Angle(kIdentity, q), 1e-2f);
  }
  expectSameRotation(kIdentity, FromToRotation(Vec3(0), kUp));
}

TEST(MathQuat, LookRotation) {
  struct Case {
    Vec3 forward, up;
    Vec3 euler;  // expected reading
  } cases[] = {
      {{0, 0, 1}, kUp, {0, 0, 0}},   {{1, 0, 0}, kUp, {0, 90, 0}},     {{0, 0, -1}, kUp, {0, 180, 0}},
      {{-3, 0, 0}, kUp, {0, 270, 0}}, {{1, 1, 0}, kUp, {315, 90, 0}},   {{0, -1, 1}, kUp, {45, 0, 0}},
      {{0, 0, 1}, {1, 0, 0}, {0, 0, 270}},  // up toward +X rolls the object
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.forward.x << "," << c.forward.y << "," << c.forward.z);
    Quat q = LookRotation(c.forward, c.up);
    expectVec(Normalized(c.forward), q * kForward);
    EXPECT_GE(glm::dot(q * kUp, c.up), 0.0f);
    expectSameRotation(Euler(c.euler), q);
  }
  expectVec(kUp, LookRotation(kUp) * kForward);  // forward parallel to up still looks there
  expectSameRotation(kIdentity, LookRotation(Vec3(0)));
}

TEST(MathSmoothDamp, ConvergesWithoutOvershoot) {
  struct Case {
    float from, to, smoothTime, maxSpeed, dt;
  } cases[] = {
      {0, 10, 0.3f, kInfinity, 1 / 60.0f},
      {0, 10, 0.3f, kInfinity, 0.25f},  // long frames
      {5, -5, 0.1f, kInfinity, 0.02f},
      {0, 10, 0.3f, 4, 1 / 60.0f},  // capped speed
      {0, 1, 0, kInfinity, 1 / 60.0f},  // zero smooth time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " dt " << c.dt);
    float x = c.from, v = 0, dir = Sign(c.to - c.from);
    for (int i = 0; i < 2000; ++i) {
      float next = SmoothDamp(x, c.to, v, c.smoothTime, c.maxSpeed, c.dt);
      ASSERT_LE((next - x) * dir, std::fabs(c.to - c.from) + 1e-5f);
      ASSERT_GE((next - x) * dir, -1e-5f) << "moved away at step " << i;
      ASSERT_LE((next - c.to) * dir, 1e-5f) << "overshot at step " << i;
      if (c.maxSpeed < kInfinity) ASSERT_LE(std::fabs(next - x), c.maxSpeed * c.dt * 1.01f + 1e-5f);
      x = next;
    }
    EXPECT_NEAR(c.to, x, 1e-3f);
  }
  // Half-way after about one smooth time, like a critically damped spring (1 − e^−2·(1+2) ≈ 0.59).
  float x = 0, v = 0;
  for (int i = 0; i < 30; ++i) x = SmoothDamp(x, 1, v, 0.5f, kInfinity, 1 / 60.0f);
  EXPECT_NEAR(0.594f, x, 0.01f);
  // The vector form takes the same path along any direction.
  Vec3 p(0), pv(0);
  for (int i = 0; i < 600; ++i) {
    Vec3 next = SmoothDamp(p, Vec3(3, 0, 4), pv, 0.3f, kInfinity, 1 / 60.0f);
    ASSERT_LE(Length(next), 5.0f + 1e-4f);
    p = next;
  }
  expectVec({3, 0, 4}, p, 1e-3f);
}

TEST(MathScalars, SmallHelpers) {
  EXPECT_FLOAT_EQ(3.0f, MoveTowards(0, 10, 3));
  EXPECT_FLOAT_EQ(10.0f, MoveTowards(9, 10, 3));
  EXPECT_FLOAT_EQ(-3.0f, MoveTowards(0, -10, 3));
  EXPECT_FLOAT_EQ(1.0f, Sign(0));
  EXPECT_FLOAT_EQ(-1.0f, Sign(-0.1f));
  EXPECT_FLOAT_EQ(30.0f, Repeat(390, 360));
  EXPECT_FLOAT_EQ(330.0f, Repeat(-30, 360));
  expectVec({0, 0, 0}, Normalized(Vec3(1e-7f, 0, 0)));
  EXPECT_NEAR(90.0f, SignedAngle(kForward, kRight, kUp), 1e-3f);
  EXPECT_NEAR(-90.0f, SignedAngle(kRight, kForward, kUp), 1e-3f);
  expectVec({3, 0, 4}, ClampMagnitude({6, 0, 8}, 5));
  expectVec({1, 0, 1}, ProjectOnPlane({1, 5, 1}, {0, 2, 0}));
}

}  // namespace
}  // namespace lb
