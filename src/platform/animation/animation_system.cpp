#include "platform/animation/animation_system.hpp"

#include "platform/animation/animator.hpp"

namespace lb {

void AnimationSystem::animate() {
  float dt = _world.time().deltaTime();
  // Evaluation runs no game code, so the list cannot change under this walk.
  for (Animator* a : _animators) a->evaluate(dt, false);
}

void AnimationSystem::add(Animator& animator) {
  if (animator._systemIndex >= 0) return;
  animator._systemIndex = static_cast<int>(_animators.size());
  _animators.push_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
  int i = animator._systemIndex;
  if (i < 0) return;
  _animators[i] = _animators.back();
  _animators[i]->_systemIndex = i;
  _animators.pop_back();
  animator._systemIndex = -1;
}

}  // namespace lb
