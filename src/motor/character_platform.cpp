/*
 * Carries an object along with the ground under it. Each late update probes downward for a
 * platform, then adds that platform's motion since the points were last stored. The points record
 * one spot in both world and platform space, so their later disagreement is the motion.
 */
#include "motor/character_platform.hpp"

#include "platform/core/world.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"

namespace lb {

namespace {
constexpr int kCacheSize = 16;
constexpr float kProbeLift = 0.1f;
}  // namespace

LB_REGISTER_COMPONENT(CharacterPlatform) {
  type.field("Threshold", &CharacterPlatform::Threshold);
  type.state("_platform", &CharacterPlatform::_platform);
  type.state("_previousPlatform", &CharacterPlatform::_previousPlatform);
  type.state("_lastLocalPointOnPlatform", &CharacterPlatform::_lastLocalPointOnPlatform);
  type.state("_lastPlatformRelevantPosition", &CharacterPlatform::_lastPlatformRelevantPosition);
}

CharacterPlatform::CharacterPlatform() : _cache(kCacheSize) {}

CharacterPlatform::~CharacterPlatform() = default;

void CharacterPlatform::LateUpdate() {
  // The lift uses up part of the probe: with Threshold at 0.2, the ray reaches 0.1 below the
  // object's position.
  const Vec3 origin = transform().position() + kUp * kProbeLift;
  const int count = world().service<PhysicsWorld>().Raycast(origin, -kUp, Threshold, _cache.data(), kCacheSize);
  GameObject* candidate = nullptr;
  for (int i = 0; i < count; ++i) {
    const Collider* collider = _cache[i].collider;
    if (collider && !collider->isTrigger && &collider->gameObject() != &gameObject())
      candidate = &collider->gameObject();  // the last one reported wins
  }
  if (candidate && candidate != _platform.get()) {
    _platform = candidate;
    storePlatformPoints();
  } else {
    _platform = candidate;
  }

  // Only on the same platform as last frame: stepping across does not jump by the new platform's offset.
  if (GameObject* platform = _platform.get(); platform && platform == _previousPlatform.get()) {
    // For an unrotated, unscaled platform at x 4 and an object at 5, the local point is 1. Once
    // the platform reaches 6, carried is 7, so 2 is added to wherever the object has walked.
    const Vec3 carried = platform->transform().TransformPoint(_lastLocalPointOnPlatform);
    transform().setPosition(transform().position() + carried - _lastPlatformRelevantPosition);
    // Stored again after the move, or the next frame would add the same motion twice.
    storePlatformPoints();
  }
  _previousPlatform = _platform;
}

void CharacterPlatform::storePlatformPoints() {
  _lastPlatformRelevantPosition = transform().position();
  _lastLocalPointOnPlatform = _platform->transform().InverseTransformPoint(_lastPlatformRelevantPosition);
}

}  // namespace lb
