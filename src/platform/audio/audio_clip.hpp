#pragma once
// A sound ready to play.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lb {

/// Mono 16-bit samples. Clips belong to the AudioSystem that made them and live as long as its world.
struct AudioClip {
  std::string name;              ///< the asset path or the name it was added under
  std::vector<int16_t> samples;  ///< empty until an output device needs them (never in a silent world)
  size_t frames = 0;             ///< length in samples, known whether or not the samples are made
  int sampleRate = 44100;
  uint32_t deviceBuffer = 0;     ///< the output device's copy; 0 while silent

  /// Seconds.
  float length() const { return sampleRate > 0 ? static_cast<float>(frames) / sampleRate : 0.0f; }
};

}  // namespace lb
