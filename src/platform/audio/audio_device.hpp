#pragma once
// The OpenAL output: one device, one context and a fixed set of voices (OpenAL sources), made once when the
// device opens. Everything above it works without it; this is the only file that talks to OpenAL.

#include "platform/math/math.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lb {

/// What a voice plays with; positions and directions in world coordinates.
struct VoiceParams {
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  Vec3 position{0};
};

struct DistanceModel {
  float referenceDistance = 12;  ///< world units within which a sound plays at full volume
  float maxDistance = 60;        ///< beyond this it grows no quieter
  float rolloff = 1;
};

class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// Opens the default output with `voices` voices. False when there is no output device; the library's own
  /// complaints are kept off the console (set ALSOFT_LOGLEVEL to see them).
  bool open(int voices, const DistanceModel& distance);
  void close();
  bool isOpen() const { return _device != nullptr; }
  int voiceCount() const { return static_cast<int>(_voices.size()); }

  /// A device copy of mono 16-bit samples; 0 on failure. Free with destroyBuffer before the device closes.
  uint32_t createBuffer(const int16_t* samples, size_t count, int sampleRate);
  void destroyBuffer(uint32_t buffer);

  /// Starts `buffer` on voice `voice` (0..voiceCount-1), replacing what it played.
  void play(int voice, uint32_t buffer, const VoiceParams& params);
  /// Moves a playing voice and changes its gain and pitch.
  void update(int voice, const VoiceParams& params);
  void stop(int voice);
  void setListener(Vec3 position, Vec3 forward, Vec3 up, float gain);

 private:
  void* _device = nullptr;
  void* _context = nullptr;
  std::vector<uint32_t> _voices;
};

}  // namespace lb
