#pragma once
// Small physics scenes for motor and character tests: static boxes, characters built like the test prefab (every
// suite builds its test characters with `BuildCharacter`), the shipped prefabs, frames of exactly one fixed step
// or of the game's 1/60 s, and access to the motor's private state through the registry (as the dump reads it).

#include "characters/character.hpp"
#include "characters/hit_pause_manager.hpp"
#include "motor/character_motor.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/scene/asset_registry.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace lb::test {

/// Frames of 0.02 s: one fixed step, then Update, the animators and the late steps.
inline constexpr float kFrame = 0.02f;
/// The game's frame: fixed steps fall between frames unevenly, as in play.
inline constexpr double kGameFrame = 1.0 / 60;

/// A private field of a component, by its registered state name (fails the test when there is none).
template <class T>
T& stateOf(Component& c, const std::string& name) {
  for (const ComponentType* t = &c.componentType(); t; t = t->base)
    for (const FieldInfo& f : t->state)
      if (f.name == name) return *static_cast<T*>(f.get(&c));
  ADD_FAILURE() << c.componentType().name << " has no state field " << name;
  static T none{};
  return none;
}

/// A test character standing at `feet`: capsule 2 high with radius 0.3 (frictionless), a body without engine
/// gravity that does not turn, the test animator, then the motor; `setup` runs before the components wake up.
inline CharacterMotor* BuildCharacter(World& world, const std::string& name, Vec3 feet,
                                      const std::function<void(GameObject&, CharacterMotor&)>& setup = {}) {
  GameObject* o = world.BeginObject(name);
  o->setLayer(kLayerCharacter);
  o->transform().setPosition(feet);
  auto* capsule = o->AddComponent<CapsuleCollider>();
  capsule->center = Vec3(0, 1, 0);
  capsule->radius = 0.3f;
  capsule->height = 2;
  capsule->friction = 0;
  auto* body = o->AddComponent<Rigidbody>();
  body->useGravity = false;
  body->freezeRotation = true;
  o->AddComponent<Animator>()->controller.path = "animation/controllers/test_character.json";
  auto* motor = o->AddComponent<CharacterMotor>();
  if (setup) setup(*o, *motor);
  world.FinishConstruction(o);
  return motor;
}

struct MotorScene {
  World world;
  PhysicsWorld& physics = world.service<PhysicsWorld>();

  MotorScene() {
    world.makeCurrent();
    HitPauseManager::Pause(0, 0);
  }
  ~MotorScene() { HitPauseManager::Pause(0, 0); }

  /// A static box centred at `center`, turned by `euler` degrees.
  GameObject* box(const std::string& name, Vec3 center, Vec3 size, Vec3 euler = Vec3(0)) {
    GameObject* o = world.BeginObject(name);
    o->transform().setPosition(center);
    o->transform().setEulerAngles(euler);
    o->AddComponent<BoxCollider>()->size = size;
    world.FinishConstruction(o);
    return o;
  }
  /// A wide floor whose top is at y = 0.
  GameObject* floor() { return box("Floor", Vec3(0, -0.5f, 0), Vec3(60, 1, 60)); }

  /// A test character (`BuildCharacter`) in this scene.
  CharacterMotor* character(const std::string& name, Vec3 feet,
                            const std::function<void(GameObject&, CharacterMotor&)>& setup = {}) {
    return BuildCharacter(world, name, feet, setup);
  }
  /// A shipped prefab ("prefabs/hero.json") with its root at `feet`; nullptr, and a failure, when it does not load.
  GameObject* prefab(const std::string& path, Vec3 feet) {
    GameObject* o = world.service<AssetRegistry>().Instantiate(path, feet, Quat(1, 0, 0, 0));
    EXPECT_NE(o, nullptr) << path;
    return o;
  }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) world.stepFrame(kFrame);
  }
  void gameFrames(int n) {
    for (int i = 0; i < n; ++i) world.stepFrame(kGameFrame);
  }
};

/// One character settled on a floor, resting (grounded long enough for gravity to rest).
struct OnTheFloor : ::testing::Test {
  MotorScene s;
  CharacterMotor* m = nullptr;
  void SetUp() override {
    s.floor();
    m = s.character("Hero", Vec3(0));
    s.frame(15);
  }
};

inline Rigidbody& bodyOf(CharacterMotor& m) { return *m.gameObject().GetComponent<Rigidbody>(); }
inline Vec3 positionOf(CharacterMotor& m) { return m.transform().position(); }

}  // namespace lb::test
