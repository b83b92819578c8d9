#pragma once
// A small synthesiser: every sound effect of the game is made from one or more layers of parameters (waveform,
// pitch sweep, envelope, vibrato, low-pass), mixed into a mono 16-bit buffer. Pure and deterministic: the same
// parameters always give the same samples.

#include <cstdint>
#include <string_view>
#include <vector>

namespace lb {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

/// One voice of a sound. Times in seconds, frequencies in Hz, levels 0..1.
struct SynthLayer {
  Waveform waveform = Waveform::Sine;
  float frequency = 440;     ///< start pitch; for noise, how often a new random value is drawn (Hz)
  float frequencyEnd = 0;    ///< pitch at the end of the layer (exponential sweep); 0: no sweep
  float attack = 0.005f;     ///< rise from silence to full level
  float decay = 0.05f;       ///< fall from full to the sustain level
  float sustain = 0.6f;      ///< level held after the decay, 0..1
  float release = 0.08f;     ///< fade to silence at the end of the layer
  float duration = 0.25f;    ///< whole length of the layer, release included
  float volume = 0.5f;       ///< peak level, 0..1
  float start = 0;           ///< offset of the layer inside the sound
  float vibratoRate = 0;     ///< Hz; 0: no vibrato
  float vibratoDepth = 0;    ///< semitones either way
  float duty = 0.5f;         ///< share of a square period spent high, 0.05..0.95
  float lowPass = 0;         ///< one-pole low-pass cutoff at the start (Hz); 0: no filter
  float lowPassEnd = 0;      ///< cutoff at the end (linear sweep); 0: same as lowPass
  uint32_t seed = 1;         ///< noise seed
};

/// A whole sound: its layers mixed together.
struct SynthSound {
  std::vector<SynthLayer> layers;
  /// Seconds; > 0 makes the sound a loop of exactly this length: whatever still rings at the end is mixed into
  /// the beginning, so the last sample runs on into the first without a click. 0: a one-shot.
  float loop = 0;
  /// Length in seconds: the loop length, else where the last layer ends.
  float duration() const;
};

inline constexpr int kSynthSampleRate = 44100;
/// The loudest sample a mix is allowed to reach, as a share of full scale; louder mixes are scaled down.
inline constexpr float kSynthCeiling = 0.9f;

/// Renders a sound at kSynthSampleRate into `out` (replaced). Mixes that would clip are scaled to kSynthCeiling.
void Synthesize(const SynthSound& sound, std::vector<int16_t>& out);

/// The built-in effects: "jump", "land", "step", "hit", "swing", "slide", "pickup", "coin", "door", "fanfare",
/// "click". Returns false (and leaves `out` alone) for an unknown name.
bool SynthPreset(std::string_view name, SynthSound& out);
/// The names SynthPreset knows, in a fixed order.
const std::vector<std::string_view>& SynthPresetNames();

}  // namespace lb
