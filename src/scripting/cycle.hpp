#pragma once
// Moves and turns its object between a home pose and an out pose with eased motion and rests at both ends
// (moving platforms, doors, crushers). It moves the object by differences only, so a parent or another mover may
// move it as well.

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"

namespace lb {

enum class CycleTarget : int32_t {
  Loop = 0,  ///< out and home for ever
  Home = 1,  ///< go to and stay at home
  Out = 2,   ///< go to and stay out
};
LB_DESCRIBE_ENUM(CycleTarget, {{"Loop", 0}, {"Home", 1}, {"Out", 2}});

class Cycle : public Component {
  LB_COMPONENT(Cycle)
 public:
  Vec3 Shift{1, 0, 0};     ///< out pose offset from the home pose, world units
  Vec3 Rotation{0, 0, 0};  ///< out pose Euler-angle change from the home pose, degrees
  CycleTarget Target = CycleTarget::Home;
  float ForwardDuration = 1;    ///< seconds from home to out
  float BackwardDuration = 1;   ///< seconds from out to home
  float HomePauseDuration = 0;  ///< seconds resting at home before going out again
  float OutPauseDuration = 0;   ///< seconds resting out before coming back
  float Travel = 0;             ///< 0 home .. 1 out, before easing

  /// t² (3 − 2t): 0 at 0, 1 at 1, flat at both ends.
  static float Smooth(float t) { return t * t * (3 - 2 * t); }

 protected:
  void Update() override;

 private:
  enum class Step : int32_t { forward = 0, outPause = 1, back = 2, homePause = 3 };
  friend const ValueType& describe(TypeTag<Step>);
  /// Advances the phases by `dt` game seconds.
  void advance(float dt);

  Step _step = Step::forward;
  float _pause = 0;  ///< share of the current pause already spent, 0..1
};

}  // namespace lb
