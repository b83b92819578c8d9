#pragma once
// Plays one of several clips, picked uniformly, on the object's AudioSource. The pick sequence is seeded from
// the object's name, so a run repeats itself.

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"

#include <cstdint>
#include <vector>

namespace lb {

class RandomAudio : public Component {
  LB_COMPONENT(RandomAudio)
 public:
  std::vector<AssetPath> Clips;
  bool PlayOnAwake = true;

  /// Puts a random clip on the object's AudioSource and plays it; nothing without clips or a source.
  void Play();
  /// The index the last `Play` picked, or −1 before any.
  int lastPick() const { return _lastPick; }

 protected:
  void Awake() override;

 private:
  uint64_t _random = 0;
  int _lastPick = -1;
};

}  // namespace lb
