/*
 * Turns layers of parameters into 16-bit samples. Synthesize sizes one float buffer, lets
 * renderLayer add each layer to it, folds a loop's tail back over the start, then scales and
 * converts the result. Inside renderLayer a sample runs from the oscillator through the low-pass
 * to the envelope and volume, using values that sanitized has already bounded. SynthPreset fills a
 * sound from nested helpers that each copy a layer and set a few fields. Phase, filter and noise
 * state live only within one renderLayer call, so layers don't influence each other before the
 * mix.
 */
#include "platform/audio/synth.hpp"

#include <algorithm>
#include <cmath>

namespace lb {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// Small, fast and the same on every machine: noise must not depend on the standard library's generators.
uint32_t xorshift(uint32_t& state) {
  // A state of zero would stay zero for ever, so the caller must start from a nonzero one.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Envelope level at `t` seconds into a layer: attack, decay to sustain, then a release ramp at the very end
// (multiplied in, so a short layer that never reaches sustain still fades without a click).
float envelope(const SynthLayer& l, float t) {
  // A zero attack or decay never reaches its division, because the range of t that selects it is
  // then empty. With attack 0.003, decay 0.03 and sustain 0.7, t = 0.018 is halfway down the
  // decay: 1 - 0.3 * 0.5 = 0.85.
  float level;
  if (t < l.attack) level = t / l.attack;
  else if (t < l.attack + l.decay) level = 1 - (1 - l.sustain) * (t - l.attack) / l.decay;
  else level = l.sustain;
  if (l.release > 0 && l.duration - t < l.release) level *= (l.duration - t) / l.release;
  return std::max(0.0f, level);
}

float oscillator(Waveform w, float phase, float duty, float heldNoise) {
  switch (w) {
    case Waveform::Sine: return std::sin(kTwoPi * phase);
    case Waveform::Square: return phase < duty ? 1.0f : -1.0f;
    case Waveform::Saw: return 2 * phase - 1;
    // Starts at its peak: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
    case Waveform::Triangle: return 4 * std::fabs(phase - 0.5f) - 1;
    case Waveform::Noise: return heldNoise;
  }
  return 0;
}

// Out-of-range numbers are the data checker's business; here they are only kept from producing NaNs.
SynthLayer sanitized(SynthLayer l) {
  // NaN and both infinities become 0, as do negative numbers.
  auto nonNegative = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
  // At least 1 Hz, since the sweep ratio divides by it.
  l.frequency = std::max(1.0f, nonNegative(l.frequency));
  l.frequencyEnd = nonNegative(l.frequencyEnd);
  l.attack = nonNegative(l.attack);
  l.decay = nonNegative(l.decay);
  l.sustain = std::clamp(nonNegative(l.sustain), 0.0f, 1.0f);
  l.duration = nonNegative(l.duration);
  // Needs the duration cleaned just above. A release longer than the layer would start the fade
  // below full level; capped, the ramp starts at 1.
  l.release = std::min(nonNegative(l.release), l.duration);
  l.volume = std::clamp(nonNegative(l.volume), 0.0f, 1.0f);
  l.start = nonNegative(l.start);
  l.vibratoRate = nonNegative(l.vibratoRate);
  l.vibratoDepth = nonNegative(l.vibratoDepth);
  l.duty = std::clamp(std::isfinite(l.duty) ? l.duty : 0.5f, 0.05f, 0.95f);
  l.lowPass = nonNegative(l.lowPass);
  l.lowPassEnd = nonNegative(l.lowPassEnd);
  return l;
}

void renderLayer(const SynthLayer& raw, std::vector<float>& mix) {
  const SynthLayer l = sanitized(raw);
  const size_t first = static_cast<size_t>(std::lround(l.start * kSynthSampleRate));
  const size_t count = static_cast<size_t>(std::lround(l.duration * kSynthSampleRate));
  // Leaving here for an empty layer also keeps the division by duration below from meeting zero.
  if (count == 0 || l.volume <= 0) return;
  // The sweep multiplies the pitch by equal ratios in equal times: 280 to 640 Hz passes about 423
  // Hz halfway, not 460.
  const float sweepRatio = l.frequencyEnd > 0 ? l.frequencyEnd / l.frequency : 1.0f;
  const float cutoffEnd = l.lowPassEnd > 0 ? l.lowPassEnd : l.lowPass;
  // A steady pitch and cutoff skip their per-sample pow, exp and divisions (a tune has millions of such samples).
  const bool sweeps = sweepRatio != 1.0f, cutoffSweeps = cutoffEnd != l.lowPass;
  const bool vibrato = l.vibratoRate > 0 && l.vibratoDepth > 0, steady = !sweeps && !vibrato;
  const float steadyStep = l.frequency / kSynthSampleRate;
  // Share of the gap to the input that the filter closes per sample: a 3500 Hz cutoff gives about
  // 0.39. A higher cutoff brings it nearer to 1, which would pass the input through.
  float alpha = 1 - std::exp(-kTwoPi * l.lowPass / kSynthSampleRate);
  // A zero seed would leave xorshift stuck at zero.
  uint32_t noiseState = l.seed ? l.seed : 0x9E3779B9u;
  float noise = 0, phase = 0, filtered = 0;
  // Start and duration are rounded separately, so a layer can come out one sample longer than the
  // buffer that Synthesize sized from their sum; the second test stops it there.
  for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
    const float t = static_cast<float>(i) / kSynthSampleRate;
    const float u = sweeps || cutoffSweeps ? t / l.duration : 0;
    if (steady) {
      // Phase is accumulated rather than computed from t, so that a changing pitch bends the wave
      // without making it jump.
      phase += steadyStep;
    } else {
      float freq = sweeps ? l.frequency * std::pow(sweepRatio, u) : l.frequency;
      // Depth is in semitones, twelve to a doubling: 0.15 swings the pitch by a factor of up to
      // 2^(0.15 / 12), about 1.009.
      if (vibrato) freq *= std::exp2(l.vibratoDepth * std::sin(kTwoPi * l.vibratoRate * t) / 12.0f);
      phase += freq / kSynthSampleRate;
    }
    // Noise is redrawn only when the phase wraps, which makes frequency its draw rate: 44100 draws
    // on every sample, 3000 about every 15th. The first sample draws too, or the layer would begin
    // with silence. The floor handles steps longer than a whole period.
    if (phase >= 1 || i == 0) {
      phase -= std::floor(phase);
      noise = static_cast<float>(xorshift(noiseState) >> 8) / static_cast<float>(1u << 23) * 2 - 1;
    }
    float x = oscillator(l.waveform, phase, l.duty, noise);
    if (l.lowPass > 0) {
      // The cutoff moves linearly, unlike the pitch: 700 to 150 Hz is at 425 halfway.
      if (cutoffSweeps) alpha = 1 - std::exp(-kTwoPi * (l.lowPass + (cutoffEnd - l.lowPass) * u) / kSynthSampleRate);
      filtered += alpha * (x - filtered);
      x = filtered;
    }
    // The envelope comes after the filter, so the filter's lag can't smear the attack or leave a
    // tail beyond the release.
    mix[first + i] += x * envelope(l, t) * l.volume;
  }
}

// Negative starts and durations count as zero, as they do in sanitized, so the buffer length
// agrees with what gets rendered.
float layersEnd(const std::vector<SynthLayer>& layers) {
  float end = 0;
  for (const SynthLayer& l : layers) end = std::max(end, std::max(0.0f, l.start) + std::max(0.0f, l.duration));
  return end;
}

SynthLayer layer(Waveform w, float freq, float freqEnd, float duration, float volume) {
  SynthLayer l;
  l.waveform = w;
  l.frequency = freq;
  l.frequencyEnd = freqEnd;
  l.duration = duration;
  l.volume = volume;
  return l;
}

SynthLayer shaped(SynthLayer l, float attack, float decay, float sustain, float release) {
  l.attack = attack;
  l.decay = decay;
  l.sustain = sustain;
  l.release = release;
  return l;
}

// Without lowPassEnd the cutoff stays constant.
SynthLayer filtered(SynthLayer l, float lowPass, float lowPassEnd = 0) {
  l.lowPass = lowPass;
  l.lowPassEnd = lowPassEnd;
  return l;
}

SynthLayer at(SynthLayer l, float start) {
  l.start = start;
  return l;
}

}  // namespace

float SynthSound::duration() const {
  return std::isfinite(loop) && loop > 0 ? loop : layersEnd(layers);
}

void Synthesize(const SynthSound& sound, std::vector<int16_t>& out) {
  // For a one-shot both lengths are equal. For a loop, layers may ring longer: a 2 s loop has
  // 88200 samples, and with a layer ending at 2.5 s the buffer needs 110250. Sample 88200 is then
  // added to sample 0, and the modulo lets a tail run round more than once.
  const size_t length = static_cast<size_t>(std::lround(sound.duration() * kSynthSampleRate));
  const size_t rung = static_cast<size_t>(std::lround(layersEnd(sound.layers) * kSynthSampleRate));
  std::vector<float> mix(std::max(length, rung), 0.0f);
  for (const SynthLayer& l : sound.layers) renderLayer(l, mix);
  // Folding the tail over the start is the same signal a listener hears from the second time round on.
  for (size_t i = length; i < mix.size() && length > 0; ++i) mix[i % length] += mix[i];
  mix.resize(length);
  // Measured after the folding, which can raise the peak. Quieter mixes keep a gain of 1; a peak
  // of 1.8 is halved to reach 0.9.
  float peak = 0;
  for (float s : mix) peak = std::max(peak, std::fabs(s));
  const float gain = peak > kSynthCeiling ? kSynthCeiling / peak : 1.0f;
  out.resize(mix.size());
  for (size_t i = 0; i < mix.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * gain, -1.0f, 1.0f) * 32767.0f));
}

// The presets are the starting points of the files in assets/sounds; the files are what the game plays.
// Footsteps and slides stay quiet so that blows and pickups read over them.
bool SynthPreset(std::string_view name, SynthSound& out) {
  using W = Waveform;
  // Built aside and moved at the end, so an unknown name leaves the caller's sound untouched.
  std::vector<SynthLayer> layers;
  if (name == "jump") {
    layers = {filtered(shaped(layer(W::Square, 280, 640, 0.17f, 0.28f), 0.004f, 0.06f, 0.55f, 0.07f), 3500)};
    layers[0].duty = 0.3f;
  } else if (name == "land") {
    layers = {filtered(shaped(layer(W::Noise, 3000, 0, 0.16f, 0.7f), 0.002f, 0.05f, 0.3f, 0.09f), 700, 150),
              shaped(layer(W::Sine, 120, 50, 0.15f, 0.55f), 0.002f, 0.04f, 0.4f, 0.08f)};
  } else if (name == "step") {
    layers = {filtered(shaped(layer(W::Noise, 9000, 0, 0.05f, 0.3f), 0.001f, 0.02f, 0.15f, 0.02f), 2600, 900)};
  } else if (name == "hit") {
    layers = {filtered(shaped(layer(W::Noise, 44100, 0, 0.13f, 0.8f), 0.001f, 0.03f, 0.25f, 0.08f), 7000, 1200),
              filtered(shaped(layer(W::Square, 190, 60, 0.11f, 0.35f), 0.001f, 0.04f, 0.3f, 0.06f), 2000)};
  } else if (name == "swing") {
    layers = {filtered(shaped(layer(W::Noise, 44100, 0, 0.24f, 0.5f), 0.07f, 0.09f, 0.3f, 0.08f), 500, 2800)};
  } else if (name == "slide") {
    // No attack, decay or release and full sustain: the envelope stays at 1 from the first sample
    // to the last.
    layers = {filtered(shaped(layer(W::Noise, 7000, 0, 0.5f, 0.28f), 0, 0, 1, 0), 1300)};
  } else if (name == "pickup") {
    // The second note enters at 0.065 s, while the first is still fading out until 0.08 s.
    layers = {shaped(layer(W::Triangle, 660, 0, 0.08f, 0.4f), 0.003f, 0.03f, 0.7f, 0.03f),
              at(shaped(layer(W::Triangle, 990, 1050, 0.16f, 0.4f), 0.003f, 0.05f, 0.5f, 0.09f), 0.065f)};
  } else if (name == "coin") {
    layers = {filtered(shaped(layer(W::Square, 988, 0, 0.075f, 0.22f), 0.002f, 0.02f, 0.8f, 0.01f), 6000),
              at(filtered(shaped(layer(W::Square, 1319, 0, 0.3f, 0.22f), 0.002f, 0.2f, 0.2f, 0.08f), 6000), 0.07f)};
  } else if (name == "door") {
    layers = {filtered(shaped(layer(W::Noise, 500, 0, 0.85f, 0.6f), 0.06f, 0.2f, 0.7f, 0.3f), 320),
              filtered(shaped(layer(W::Saw, 55, 44, 0.85f, 0.3f), 0.08f, 0.2f, 0.7f, 0.3f), 380)};
  } else if (name == "fanfare") {
    const float notes[] = {523.25f, 659.25f, 783.99f};
    for (int i = 0; i < 3; ++i)
      layers.push_back(at(filtered(shaped(layer(W::Square, notes[i], 0, 0.13f, 0.22f), 0.005f, 0.04f, 0.7f, 0.03f), 4500), 0.13f * i));
    // The closing note and the triangle under it start at 0.39 s, exactly when the third 0.13 s
    // note ends.
    SynthLayer last = filtered(shaped(layer(W::Square, 1046.5f, 0, 0.7f, 0.24f), 0.005f, 0.1f, 0.6f, 0.3f), 4500);
    last.vibratoRate = 5.5f;
    last.vibratoDepth = 0.15f;
    layers.push_back(at(last, 0.39f));
    layers.push_back(at(shaped(layer(W::Triangle, 523.25f, 0, 0.7f, 0.3f), 0.01f, 0.1f, 0.6f, 0.3f), 0.39f));
  } else if (name == "click") {
    layers = {shaped(layer(W::Sine, 1800, 1100, 0.035f, 0.35f), 0.001f, 0.01f, 0.4f, 0.015f)};
  } else {
    return false;
  }
  // Only the layers are replaced; a loop length already set in out stays.
  out.layers = std::move(layers);
  return true;
}

// Must list the same names as the branches of SynthPreset; a new preset needs an entry in both.
const std::vector<std::string_view>& SynthPresetNames() {
  static const std::vector<std::string_view> names = {"jump",   "land", "step", "hit",     "swing", "slide",
                                                      "pickup", "coin", "door", "fanfare", "click"};
  return names;
}

}  // namespace lb
