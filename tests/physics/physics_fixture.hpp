#pragma once
// A small world with helpers to place colliders and bodies, step exact fixed steps and read trigger events.

#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lb::test {

/// Records every trigger event it receives as "Enter:Other", "Stay:Other" or "Exit:Other".
class TriggerLog : public Component {
  LB_COMPONENT(TriggerLog)
 public:
  std::vector<std::string> events;
  /// Runs after each recorded event (tests use it to change the world from inside a handler).
  std::function<void(const std::string& kind, Collider& other)> then;
  int count(const std::string& line) const;
  std::string joined() const;

 protected:
  void OnTriggerEnter(Collider& other) override { record("Enter", other); }
  void OnTriggerStay(Collider& other) override { record("Stay", other); }
  void OnTriggerExit(Collider& other) override { record("Exit", other); }

 private:
  void record(const std::string& kind, Collider& other);
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsWorld& physics() { return world.service<PhysicsWorld>(); }

  GameObject* object(const std::string& name, Vec3 position, GameObject* parent = nullptr) {
    GameObject* o = world.CreateObject(name, parent);
    o->transform().setPosition(position);
    return o;
  }
  BoxCollider* box(GameObject* o, Vec3 size, bool trigger = false) {
    auto* b = o->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    physics().ApplyChanges();  // fields set after AddComponent's enable
    return b;
  }
  CapsuleCollider* capsule(GameObject* o, float radius, float height, bool trigger = false) {
    auto* c = o->AddComponent<CapsuleCollider>();
    c->radius = radius;
    c->height = height;
    c->isTrigger = trigger;
    physics().ApplyChanges();
    return c;
  }
  Rigidbody* body(GameObject* o, bool kinematic = false, bool gravity = true) {
    auto* r = o->AddComponent<Rigidbody>();
    r->isKinematic = kinematic;
    r->useGravity = gravity;
    physics().ApplyChanges();
    return r;
  }
  TriggerLog* log(GameObject* o) { return o->AddComponent<TriggerLog>(); }
  /// Frames of exactly one fixed step each.
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.stepFrame(Time::kFixedDeltaTime);
  }

  World world;
};

}  // namespace lb::test
