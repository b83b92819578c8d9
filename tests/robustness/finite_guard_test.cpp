// The finite guard: a non-finite pose or velocity that reaches physics is reported once, naming the object, and
// replaced before it can spread to anything the body touches.
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lb {
namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(FiniteGuard, ANonFinitePoseOrVelocityIsReportedOnceAndNeutralised) {
  World world;
  world.makeCurrent();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  GameObject* floor = world.CreateObject("Floor");
  floor->AddComponent<BoxCollider>()->size = Vec3(20, 1, 20);
  floor->transform().setPosition(Vec3(0, -0.5f, 0));
  GameObject* holder = world.CreateObject("Shelf");
  GameObject* crate = world.CreateObject("Crate", holder);
  crate->transform().setPosition(Vec3(0, 1, 0));
  crate->AddComponent<BoxCollider>();
  auto* body = crate->AddComponent<Rigidbody>();
  world.step(2);

  LogCapture log;
  holder->transform().setLocalPosition(Vec3(nan, 0, 0));  // a parent's NaN reaches the body's world pose
  crate->transform().setLocalRotation(Quat(nan, 0, 0, 1));
  world.step(2);
  EXPECT_TRUE(finite(crate->transform().position()));
  EXPECT_TRUE(finite(crate->transform().eulerAngles()));
  EXPECT_EQ(log.errorCount(), 2) << "one report for the shelf's position, one for the crate's rotation";
  EXPECT_TRUE(log.contains("\"Shelf\": its position is not a finite number"));
  EXPECT_TRUE(log.contains("\"Shelf/Crate\": its rotation is not a finite number"));

  body->setVelocity(Vec3(1, std::numeric_limits<float>::infinity(), 0));
  EXPECT_EQ(body->velocity(), Vec3(0));
  holder->transform().setLocalPosition(Vec3(nan, 0, 0));
  world.step(10);
  EXPECT_EQ(log.errorCount(), 3) << "the velocity is reported once; the shelf's second NaN is not reported again";
  EXPECT_TRUE(log.contains("\"Shelf/Crate\": its velocity"));
  EXPECT_TRUE(finite(crate->transform().position()));
  EXPECT_TRUE(finite(body->velocity()));
}

}  // namespace
}  // namespace lb
