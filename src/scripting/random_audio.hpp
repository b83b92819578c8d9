#pragma once
// Plays one of several clips, picked uniformly on every Play, on the object's AudioSource. Picks come from the
// world's Random, so a run with the same seed repeats itself.

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"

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
  int _lastPick = -1;
};

}  // namespace lb
