// Sound and melody files: parsed, and what parses is rendered as the audio system would.
#include "platform/audio/sound_file.hpp"
#include "platform/audio/synth.hpp"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lb::SynthSound sound;
  std::vector<std::string> errors;
  if (!lb::ParseSound(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz_sound.json", sound, errors))
    return 0;
  // Long tunes take a while to render; the parse ranges are what matters beyond a few seconds.
  if (sound.duration() > 4) return 0;
  std::vector<int16_t> samples;
  lb::Synthesize(sound, samples);
  return 0;
}
