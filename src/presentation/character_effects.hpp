#pragma once
// A character's dust, footsteps, slide plume and hit sparks: answers the motor's "OnLand", "OnStep" and
// "OnSlide" and the weapons' "OnHit" with copies of effect templates (objects of particles and sound) taken from
// their pools, which each character warms with what it can have alive at once when it wakes.

#include "platform/core/component.hpp"
#include "presentation/effect_pool.hpp"

namespace lb {

struct Hit;

class CharacterEffects : public Component, public EffectPoolUser {
  LB_COMPONENT(CharacterEffects)
 public:
  Ref<GameObject> BigLand;        ///< template for a hard landing
  Ref<GameObject> SmallLand;      ///< template for a soft landing
  Ref<GameObject> Step;           ///< template for a footstep
  Ref<GameObject> Slide;          ///< template kept alive and moved while sliding
  Ref<GameObject> Hit;            ///< template where the character is struck
  float BigLandThreshold = 10;    ///< landing speed (units/s, downward) from which `BigLand` is used

  /// "OnLand": dust at the character's feet; `speed` is the downward speed at touch-down.
  void OnLand(float speed);
  /// "OnStep": a footstep at the foot's world position.
  void OnStep(Vec3 position);
  /// "OnSlide": starts or moves the slide effect to a world position; it ends two frames after the last one.
  void OnSlide(Vec3 position);
  /// "OnHit": sparks where the blow landed.
  void OnHit(const lb::Hit& hit);
  /// Landings and steps: as many as the motor's spacing of them lets be alive at once; hits and slides: a few.
  void WarmPools(EffectPool& pool) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  /// Frames a slide effect outlives its last message: the motor sends them in its late step, after `Update`.
  static constexpr int kSlideFrames = 2;
  /// Seconds a released slide effect has left to let its particles and sound die down.
  static constexpr float kSlideLinger = 4;

  Ref<GameObject> _slide;
  int _slideCounter = 0;
};

}  // namespace lb
