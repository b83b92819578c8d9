/*
 * Renders synthesized sounds to 16-bit samples and checks their length, loudness and edges, then
 * feeds JSON text to the sound parser and checks the layers or the errors that come back. Presets
 * and shipped files go through one shared check, which works on figures measured from the rendered
 * samples. Shipped files are read from disk under LB_ASSETS_DIR, while the parser tests use inline
 * text. Each test builds its own sounds, so their order doesn't matter.
 */
#include "platform/audio/sound_file.hpp"
#include "platform/audio/synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace lb {
namespace {

// Peak and rms are in sample units, so full scale is 32767, not 1.
struct Stats {
  size_t length = 0;
  int peak = 0;
  double rms = 0;
};

Stats measure(const SynthSound& sound) {
  std::vector<int16_t> samples;
  Synthesize(sound, samples);
  Stats s;
  s.length = samples.size();
  double sum = 0;
  for (int16_t v : samples) {
    // As an int the magnitude of -32768 is 32768, which int16_t could not hold.
    s.peak = std::max(s.peak, std::abs(static_cast<int>(v)));
    // The product is taken in double: two squares of -32768 already add up to 2^31, too much for a
    // 32-bit int.
    sum += static_cast<double>(v) * v;
  }
  // Without the guard an empty sound would divide 0 by 0 and give NaN.
  s.rms = samples.empty() ? 0 : std::sqrt(sum / samples.size());
  return s;
}

// Every sound the game ships and every preset: as long as its layers say, audible, and below full scale.
void expectWellFormed(const SynthSound& sound, const std::string& name) {
  const Stats s = measure(sound);
  EXPECT_NEAR(static_cast<double>(s.length), sound.duration() * kSynthSampleRate, 1.0) << name;
  // The limits are a peak above 1638 and an rms above 327; the rms also catches a lone spike in
  // silence.
  EXPECT_GT(s.peak, 0.05 * 32767) << name << " is (nearly) silent";
  EXPECT_GT(s.rms, 0.01 * 32767) << name << " is (nearly) silent";
  // The cast drops the fraction, so the extra 1 leaves room for a sample rounded up.
  EXPECT_LE(s.peak, static_cast<int>(kSynthCeiling * 32767) + 1) << name << " clips";
}

TEST(Synth, PresetsAreAudibleAndDoNotClip) {
  for (std::string_view name : SynthPresetNames()) {
    SynthSound sound;
    ASSERT_TRUE(SynthPreset(name, sound)) << name;
    expectWellFormed(sound, std::string(name));
  }
  SynthSound unknown;
  EXPECT_FALSE(SynthPreset("kazoo", unknown));
}

TEST(Synth, ShippedSoundFilesLoadAndAreAudible) {
  const std::filesystem::path dir = std::filesystem::path(LB_ASSETS_DIR) / "sounds";
  const char* required[] = {"jump", "land", "step", "hit", "swing", "slide",
                            "pickup", "coin", "door", "fanfare", "click"};
  for (const char* name : required) {
    // This is only the label for messages; the path that is opened is built from dir.
    const std::string file = std::string("sounds/") + name + ".json";
    SynthSound sound;
    std::vector<std::string> errors;
    // A file that fails to load ends the test, so the names after it go unchecked.
    ASSERT_TRUE(LoadSoundFile(dir / (std::string(name) + ".json"), file, sound, errors))
        << file << ": " << (errors.empty() ? "" : errors.front());
    expectWellFormed(sound, file);
    EXPECT_LT(sound.duration(), 1.5f) << file << " should be a short effect";
  }
}

TEST(Synth, LengthFollowsTheLastLayerAndLoudMixesAreScaledDown) {
  SynthLayer loud;
  loud.waveform = Waveform::Square;
  loud.volume = 1;
  loud.sustain = 1;
  loud.duration = 0.2f;
  SynthLayer late = loud;
  late.start = 0.1f;  // overlaps: the sum reaches 2× full scale
  const SynthSound sound{{loud, late}};
  const Stats s = measure(sound);
  // The second layer starts at 0.1 s and lasts 0.2 s, so the mix ends at 0.3 s, not at the 0.4 s
  // the durations add up to.
  EXPECT_EQ(s.length, static_cast<size_t>(std::lround(0.3 * kSynthSampleRate)));
  // Checked from both sides: a mix scaled down too far fails as well.
  EXPECT_NEAR(s.peak, kSynthCeiling * 32767, 2);
}

TEST(Synth, IsDeterministicAndTheSeedChangesNoise) {
  SynthSound a;
  ASSERT_TRUE(SynthPreset("hit", a));
  std::vector<int16_t> first, second, reseeded;
  Synthesize(a, first);
  Synthesize(a, second);
  EXPECT_EQ(first, second);
  // Works only while the first layer of "hit" depends on its seed and that seed isn't already 77.
  a.layers[0].seed = 77;
  Synthesize(a, reseeded);
  EXPECT_NE(first, reseeded);
}

TEST(Synth, EnvelopeStartsAndEndsNearSilence) {
  // Clicks at the edges are what a player hears first in a bad effect.
  SynthLayer tone;
  // A square wave has no quiet start of its own, so the envelope must bring the edges under 500;
  // 0.8 of full scale is about 26214.
  tone.waveform = Waveform::Square;
  tone.volume = 0.8f;
  std::vector<int16_t> samples;
  Synthesize(SynthSound{{tone}}, samples);
  // Calling front() or back() on an empty vector is undefined, so this check must stop the test.
  ASSERT_GT(samples.size(), 10u);
  EXPECT_LT(std::abs(samples.front()), 500);
  EXPECT_LT(std::abs(samples.back()), 500);
}

TEST(SoundFile, ReportsEachProblemWithFileAndPath) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {R"({ "layers": [ { "volume": 1.5 } ] })", "sounds/x.json: /layers/0/volume: 1.5 is out of range 0..1"},
      {R"({ "frequncy": 300 })", "sounds/x.json: /frequncy: unknown field"},
      {R"({ "waveform": "kazoo" })", "sounds/x.json: /waveform: expected one of"},
      {R"({ "duration": "long" })", "sounds/x.json: /duration: expected a number"},
      {R"({ "preset": "kazoo" })", "sounds/x.json: /preset: unknown preset"},
      {R"({ "layers": [] })", "sounds/x.json: /layers: expected a non-empty array"},
      {R"({ "layers": [ 3 ] })", "sounds/x.json: /layers/0: a layer must be an object"},
      {R"([ 1, 2 ])", "sounds/x.json: /: a sound file must be an object"},
      {"{ \"volume\": 0.5,\n  ", "sounds/x.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    SynthSound sound;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseSound(c.text, "sounds/x.json", sound, errors)) << c.text;
    ASSERT_FALSE(errors.empty()) << c.text;
    // Looks for a substring of the first error only, so the expected text may leave out the end of
    // the message.
    EXPECT_NE(errors.front().find(c.expected), std::string::npos) << errors.front();
  }
}

TEST(SoundFile, ReadsOneLayerLayersAndPresetsWithComments) {
  SynthSound sound;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseSound(R"(// a comment
      { "waveform": "noise", "frequency": 900, "lowPass": 400, "seed": 5 })", "a", sound, errors));
  ASSERT_EQ(sound.layers.size(), 1u);
  EXPECT_EQ(sound.layers[0].waveform, Waveform::Noise);
  EXPECT_EQ(sound.layers[0].seed, 5u);
  EXPECT_FLOAT_EQ(sound.layers[0].lowPass, 400);
  EXPECT_FLOAT_EQ(sound.layers[0].volume, SynthLayer{}.volume);

  ASSERT_TRUE(ParseSound(R"({ "layers": [ {}, { "start": 0.5 } ] })", "b", sound, errors));
  // The empty layer takes the defaults; the second starts at 0.5 and keeps the default duration,
  // so it ends last.
  EXPECT_FLOAT_EQ(sound.duration(), 0.5f + SynthLayer{}.duration);

  SynthSound coin;
  ASSERT_TRUE(SynthPreset("coin", coin));
  ASSERT_TRUE(ParseSound(R"({ "preset": "coin" })", "c", sound, errors));
  // The sound still held two layers from the parse before, so equal counts also show that parsing
  // replaces layers instead of appending.
  EXPECT_EQ(sound.layers.size(), coin.layers.size());
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace lb
