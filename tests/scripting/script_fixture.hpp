#pragma once
// Small worlds for the scripting tests: plain objects, triggers with command lists, frames of one fixed step.

#include "motor/motor_fixture.hpp"
#include "scripting/executable.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lb::test {

/// Counts the named messages its object receives.
class MessageProbe : public Component {
  LB_COMPONENT(MessageProbe)
 public:
  int dies = 0;
  int pings = 0;
  std::vector<GameObject*> arrivals;
  void Die() { ++dies; }
  void Ping() { ++pings; }
  void OnFinishMove(GameObject* reached) { arrivals.push_back(reached); }
};

inline TargetDesc target(Target kind, GameObject* object = nullptr, std::string tag = {}, std::string name = {}) {
  TargetDesc d;
  d.Target = kind;
  d.Object = object;
  d.Tag = std::move(tag);
  d.Name = std::move(name);
  return d;
}

inline CommandDesc command(Command kind, TargetDesc object = target(Target::None)) {
  CommandDesc c;
  c.Command = kind;
  c.Object = std::move(object);
  c.Target = target(Target::None);
  return c;
}

struct ScriptScene : MotorScene {
  GameObject* object(const std::string& name, GameObject* parent = nullptr, Vec3 position = Vec3(0)) {
    GameObject* o = world.CreateObject(name, parent);
    o->transform().setPosition(position);
    return o;
  }
  /// A trigger of type T on a new object, with these commands and conditions.
  template <class T>
  T* trigger(const std::string& name, std::vector<CommandDesc> commands, std::vector<ConditionDesc> conditions = {}) {
    T* t = object(name)->AddComponent<T>();
    t->Commands = std::move(commands);
    t->Conditions = std::move(conditions);
    return t;
  }
  /// Runs `commands` once from a trigger object "Trigger", set off by `other`.
  Executable* run(std::vector<CommandDesc> commands, GameObject* other = nullptr);
};

}  // namespace lb::test
