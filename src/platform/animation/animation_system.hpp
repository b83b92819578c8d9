#pragma once
// The world service that evaluates animators: once per frame, after timed routines and before `LateUpdate`,
// every enabled animator on an active object advances by the frame delta and poses its bones.

#include "platform/core/world.hpp"

#include <vector>

namespace lb {

class Animator;

class AnimationSystem : public WorldService {
 public:
  explicit AnimationSystem(World& world) : _world(world) {}

  void animate() override;
  /// Animators evaluated each frame (enabled, on active objects).
  size_t animatorCount() const { return _animators.size(); }

 private:
  friend class Animator;
  void add(Animator& animator);
  void remove(Animator& animator);

  World& _world;
  std::vector<Animator*> _animators;
};

}  // namespace lb
