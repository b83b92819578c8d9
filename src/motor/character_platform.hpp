#pragma once
// Lets any object ride the ground it stands on: each late step it follows the platform's motion since the last.

#include "platform/core/component.hpp"
#include "platform/math/math.hpp"

#include <vector>

namespace lb {

struct RaycastHit;

class CharacterPlatform : public Component {
  LB_COMPONENT(CharacterPlatform)
 public:
  float Threshold = 0.2f;  ///< length of the downward probe, units

  CharacterPlatform();
  ~CharacterPlatform() override;

 protected:
  void LateUpdate() override;

 private:
  void storePlatformPoints();

  Ref<GameObject> _platform;
  Ref<GameObject> _previousPlatform;
  Vec3 _lastLocalPointOnPlatform{0};
  Vec3 _lastPlatformRelevantPosition{0};
  std::vector<RaycastHit> _cache;  ///< 16 entries, allocated at construction
};

}  // namespace lb
