#pragma once
// A corner of the path: a trigger volume naming the directions of its two arms. Characters walking through it
// take the other arm's angle (and give it back when they walk back through).

#include "platform/core/component.hpp"
#include "platform/math/math.hpp"

namespace lb {

class Turn : public Component {
  LB_COMPONENT(Turn)
 public:
  float Enter = -90;  ///< entry arm direction relative to the object's yaw, degrees
  float Exit = 180;   ///< exit arm direction relative to the object's yaw, degrees

  /// `Enter` + the object's yaw, degrees.
  float EnterAngle() const;
  /// `Exit` + the object's yaw, degrees.
  float ExitAngle() const;
  /// Unit horizontal vectors pointing from the corner out along each arm.
  Vec3 EnterDirection() const;
  Vec3 ExitDirection() const;
  /// `--check`: a turn needs a trigger volume on its object to be taken, and two different arms.
  void CheckReferences(DataCheck& check) const;

 protected:
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace lb
