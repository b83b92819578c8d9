#pragma once
// Small component types for the scene tests: one with a field of every value kind, one plain marker, one with a
// data check.

#include "platform/core/component.hpp"
#include "platform/core/data_check.hpp"

#include <string>
#include <vector>

namespace lb::scene_test {

enum class Mood { Calm = 0, Angry = 2 };
LB_DESCRIBE_ENUM(Mood, {{"Calm", 0}, {"Angry", 2}})

struct Stride {
  float Speed = 3;
  int Steps = 2;
  Vec3 Axis{0, 1, 0};
};
LB_RECORD_TYPE(Stride);

struct Waypoint {
  std::string Label;
  Ref<GameObject> Target;
  Vec2 Offset{0};
};
LB_RECORD_TYPE(Waypoint);

class Marker : public Component {
  LB_COMPONENT(Marker)
 public:
  int Value = 0;
};

/// Cannot run without a Marker and a Walker on its object.
class Rider : public Component {
  LB_COMPONENT(Rider)
};

class Walker : public Component {
  LB_COMPONENT(Walker)
 public:
  bool Flag = false;
  int Count = 1;
  float Angle = 90;
  std::string Title = "walker";
  Vec2 Size{1, 2};
  Vec3 Offset{0};
  Vec4 Tint{1, 1, 1, 1};
  Quat Facing{1, 0, 0, 0};
  Mood Temper = Mood::Calm;
  Stride Walk;
  std::vector<Waypoint> Route;
  std::vector<float> Weights{0.5f};
  Ref<GameObject> Friend;
  Ref<Walker> Buddy;
  AssetPath Sound;
  Ref<GameObject> Spawn;

  static inline int awakes = 0;

 protected:
  void Awake() override;

 private:
  bool _sawFriend = false;  ///< references are resolved before Awake
  int _awakeOrder = 0;
};

/// One per object; its data check reports a negative speed, waypoints without a target and what it was shown.
class Judge : public Component {
  LB_COMPONENT(Judge)
 public:
  Stride Walk;
  std::vector<Waypoint> Route;
  void CheckReferences(DataCheck& check) const;
};

}  // namespace lb::scene_test
