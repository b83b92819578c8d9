#pragma once
// A sound ready to play.

#include <cstdint>
#include <string>
#include <vector>

namespace lb {

/// Mono 16-bit samples. Clips belong to the AudioSystem that made them and live as long as its world.
struct AudioClip {
  std::string name;              ///< the asset path or the name it was added under
  std::vector<int16_t> samples;
  int sampleRate = 44100;
  uint32_t deviceBuffer = 0;     ///< the output device's copy; 0 while silent

  /// Seconds.
  float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};

}  // namespace lb
