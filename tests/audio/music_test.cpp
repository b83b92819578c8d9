/*
 * Follows a melody from its JSON text to what is heard. ParseSound turns the notes into layers of
 * a SynthSound, Synthesize renders those into 16-bit samples, and an AudioSystem plays the result
 * as a clip. The tests cover the timing and pitch of notes, the error messages, the join between
 * the end and the start of a loop, the shipped tunes, and volume and rendering in a world without
 * sound output.
 */
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/sound_file.hpp"
#include "platform/audio/synth.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace lb {
namespace {

// Two seconds at 60 per minute; the E5 is held across the loop point and rings on into the start.
constexpr const char* kSeamTune = R"(// a comment
{ "melody": { "tempo": 60, "length": 2,
  "instruments": { "tone": { "waveform": "sine", "attack": 0.01, "release": 0.5, "volume": 0.4 } },
  "notes": [ { "pitch": "A4", "start": 0, "length": 0.5 },
             { "pitch": "C5", "start": 1, "length": 0.75, "volume": 0.5 },
             { "pitch": 659.25, "start": 1.5, "length": 1 } ] } })";

// Parses text that is expected to be valid. A failure is recorded with the first error but the
// sound is still returned, since a fatal ASSERT cannot be used in a function that returns a value.
SynthSound parsed(const char* text) {
  SynthSound sound;
  std::vector<std::string> errors;
  EXPECT_TRUE(ParseSound(text, "sounds/m.json", sound, errors)) << (errors.empty() ? "" : errors.front());
  return sound;
}

// Gives the largest jump between neighbouring samples, the yardstick for whether a loop point
// stands out. For 0, 300, -200 it is 500; with fewer than two samples it is 0. The subtraction is
// done in int, so it cannot overflow.
int largestStep(const std::vector<int16_t>& s) {
  int step = 0;
  for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
  return step;
}

TEST(Melody, NotesBecomeLayersOfTheirInstrumentInALoopOfTheStatedLength) {
  const SynthSound sound = parsed(kSeamTune);
  EXPECT_FLOAT_EQ(sound.loop, 2);
  // The last note starts at 1.5 s, lasts 1 s and is released over 0.5 s, so it ends at 3 s. The
  // duration is still the 2 s of the loop, because the tail wraps round to the start.
  EXPECT_FLOAT_EQ(sound.duration(), 2);
  ASSERT_EQ(sound.layers.size(), 3u);
  const SynthLayer& held = sound.layers[1];
  EXPECT_EQ(held.waveform, Waveform::Sine);
  // C5 lies three semitones above A4: 440 * 2^(3/12) = 523.25 Hz.
  EXPECT_NEAR(held.frequency, 523.25f, 0.01f);
  EXPECT_FLOAT_EQ(held.start, 1);
  EXPECT_FLOAT_EQ(held.duration, 0.75f + 0.5f);  // held, then released
  // The instrument's volume and the note's multiply: 0.4 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(held.volume, 0.4f * 0.5f);
  // At 120 beats per minute a beat lasts 0.5 s, so beat 2 falls at 1 s.
  EXPECT_FLOAT_EQ(parsed(R"({ "melody": { "tempo": 120, "length": 3, "instruments": { "a": {} },
      "notes": [ { "pitch": "C4", "start": 2, "length": 1 } ] } })").layers[0].start, 1);  // beats at the tempo

  std::vector<int16_t> samples;
  Synthesize(sound, samples);
  EXPECT_EQ(samples.size(), 2u * kSynthSampleRate);

  // A frequency of 0 marks a name that must be refused: an unknown or lower-case letter, a missing
  // octave, an octave too high or a trailing space.
  const std::pair<const char*, float> names[] = {{"A4", 440},    {"C4", 261.63f}, {"F#3", 185.0f}, {"Bb2", 116.54f},
                                                 {"C-1", 8.18f}, {"B9", 15804},   {"H4", 0},       {"c4", 0},
                                                 {"C", 0},       {"C10", 0},      {"C#", 0},       {"A4 ", 0}};
  // The tolerance is 1 percent, well below the 6 percent or so between semitones. For refused
  // names it shrinks to 0.001, so they must give practically zero.
  for (const auto& [name, hz] : names) EXPECT_NEAR(NoteFrequency(name), hz, 0.01f * hz + 0.001f) << name;
}

TEST(Melody, BadNotesAndFieldsNameTheFileAndPath) {
  // With two instruments a note has to say which one it uses. The cases with a single instrument
  // leave that out and are not faulted for it. The text ends in a comma so that "notes" can follow
  // directly.
  const char* two = R"("instruments": { "a": {}, "b": {} }, "length": 4, )";
  const std::string cases[][2] = {  // { the melody object, what the error says }
      {R"({ "length": 4, "instruments": { "a": {} }, "notes": [ { "pitch": "H4", "start": 0, "length": 1 } ] })",
       "/melody/notes/0/pitch: expected a note name"},
      {R"({ "length": 4, "instruments": { "a": {} }, "notes": [ { "pitch": "C4", "start": 4, "length": 1 } ] })",
       "/melody/notes/0/start: 4 is out of range 0..3.999"},
      {R"({ "length": 4, "instruments": { "a": {} }, "notes": [ { "pitch": "C4", "length": 1 } ] })",
       "/melody/notes/0: missing \"start\""},
      {R"({ "length": 4, "instruments": { "a": {} }, "notes": [ { "pitch": "C4", "start": 0, "length": 1, "vol": 1 } ]
          })",
       "/melody/notes/0/vol: unknown field"},
      {R"({ "length": 4, "instruments": { "a": {} }, "notes": [ 60 ] })", "/melody/notes/0: a note must be an object"},
      {std::string("{ ") + two + R"("notes": [ { "pitch": "C4", "start": 0, "length": 1 } ] })",
       "/melody/notes/0: missing \"instrument\""},
      {std::string("{ ") + two + R"("notes": [ { "instrument": "c", "pitch": "C4", "start": 0, "length": 1 } ] })",
       "/melody/notes/0/instrument: not one of the melody's instruments"},
      {R"({ "length": 4, "instruments": { "a": { "frequency": 300 } }, "notes": [] })",
       "/melody/instruments/a/frequency: set by each note"},
      {R"({ "length": 4, "instruments": { "a": { "volume": 2 } }, "notes": [] })",
       "/melody/instruments/a/volume: 2 is out of range 0..1"},
      {R"({ "length": 4, "instruments": {}, "notes": [] })", "/melody/instruments: expected an object naming"},
      {R"({ "instruments": { "a": {} }, "notes": [] })", "/melody: missing \"length\""},
      {R"({ "length": 100, "instruments": { "a": {} }, "notes": [] })", "/melody/length: 100 beats at 60 per minute"},
      {R"({ "tempo": 1000, "length": 4, "instruments": { "a": {} }, "notes": [] })", "/melody/tempo: 1000 is out"},
      {R"({ "length": 4, "instruments": { "a": {} }, "notes": [], "key": "C" })", "/melody/key: unknown field"},
      {R"({ "length": 4, "instruments": { "a": {} }, "notes": [] })", "/melody/notes: expected a non-empty array"},
      {R"([ 1 ])", "/melody: a melody must be an object"},
  };
  for (const auto& [melody, expected] : cases) {
    const std::string text = R"({ "melody": )" + melody + " }";
    SynthSound sound;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseSound(text, "sounds/m.json", sound, errors)) << melody;
    // One bad melody may produce several errors, so any of them may match. The rfind at position 0
    // is a prefix test: the message has to begin with the file name as well as contain the path.
    const bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
      return e.rfind("sounds/m.json: ", 0) == 0 && e.find(expected) != std::string::npos;
    });
    EXPECT_TRUE(found) << melody << "\n  wanted: " << expected << "\n  got: " << (errors.empty() ? "" : errors.front());
  }
  SynthSound sound;
  std::vector<std::string> errors;
  // The empty melody is itself wrong, as it lacks a length, so the complaint about the extra
  // "volume" is looked for in the last error.
  EXPECT_FALSE(ParseSound(R"({ "melody": {}, "volume": 1 })", "sounds/m.json", sound, errors));
  EXPECT_NE(errors.back().find("has no other fields"), std::string::npos) << errors.back();
}

TEST(Melody, TheLoopIsWhatIsHeardFromTheSecondTimeRoundSoTheSeamDoesNotJump) {
  const SynthSound loop = parsed(kSeamTune);
  std::vector<int16_t> looped;
  Synthesize(loop, looped);

  // The same notes played twice in a row as a one-shot: its second pass carries the first pass's tails.
  SynthSound twice{loop.layers};
  // Each layer is copied and moved one loop later, so the note at 0 s sounds again at 2 s. The
  // loop walks `loop.layers` and not `twice.layers`, because push_back may reallocate the list it
  // appends to.
  for (SynthLayer l : loop.layers) {
    l.start += loop.loop;
    twice.layers.push_back(l);
  }
  std::vector<int16_t> played;
  Synthesize(twice, played);
  const size_t n = looped.size();
  // The second pass occupies samples n to 2n - 1, so the comparison needs at least 2n of them.
  // Tails after that are ignored.
  ASSERT_GE(played.size(), 2 * n);
  int worst = 0;
  for (size_t i = 0; i < n; ++i) worst = std::max(worst, std::abs(played[n + i] - looped[i]));
  // A difference of one sample unit leaves room for rounding.
  EXPECT_LE(worst, 1);

  EXPECT_GT(std::abs(looped[0]), 1000) << "the held note must still sound at the seam for this to show anything";
  // When the loop repeats, the last sample is followed by the first. That step may be no larger
  // than the largest one already inside the tune.
  EXPECT_LE(std::abs(looped.front() - looped.back()), largestStep(looped));
}

TEST(Melody, ShippedTunesLoopSoftlyForEightToTwentySeconds) {
  for (const char* name : {"sounds/music_menu.json", "sounds/music_level.json"}) {
    SynthSound sound;
    std::vector<std::string> errors;
    ASSERT_TRUE(LoadSoundFile(std::filesystem::path(LB_ASSETS_DIR) / name, name, sound, errors))
        << (errors.empty() ? "" : errors.front());
    EXPECT_GE(sound.duration(), 8) << name;
    EXPECT_LE(sound.duration(), 20) << name;
    std::vector<int16_t> s;
    Synthesize(sound, s);
    EXPECT_EQ(s.size(), static_cast<size_t>(std::lround(sound.loop * kSynthSampleRate))) << name;
    int peak = 0;
    double sum = 0;
    for (int16_t v : s) {
      peak = std::max(peak, std::abs(static_cast<int>(v)));
      sum += static_cast<double>(v) * v;
    }
    // The root mean square measures the overall level, which a single loud sample cannot hide the
    // way it could with the peak.
    const double rms = std::sqrt(sum / s.size());
    // The limit is 80 percent of the synthesiser's ceiling on the 16-bit scale, which keeps the
    // tune clear of the level where it would be scaled down.
    EXPECT_LT(peak, 0.8 * kSynthCeiling * 32767) << name << " is loud enough to be scaled down";
    // 2 percent of full scale is about 655.
    EXPECT_GT(rms, 0.02 * 32767) << name << " is (nearly) silent";
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep(s)) << name << " jumps at the loop point";
  }
}

TEST(Melody, MusicLoopsOnAndItsHeardVolumeFollowsTheListenerVolume) {
  LogCapture log;
  World world;
  AudioSystem& audio = world.service<AudioSystem>();
  audio.configure(AudioSystem::Settings{.silent = true});
  auto* music = world.CreateObject("Music")->AddComponent<AudioSource>();
  music->loop = true;
  music->volume = 0.3f;
  music->clip = AssetPath{"sounds/music_menu.json"};  // set after the component woke: nothing played yet
  // A source that is not playing is heard at 0, whatever its own volume is.
  EXPECT_FLOAT_EQ(audio.heardVolumeOf(*music), 0);
  music->Play();
  // 1800 frames are 30 s, and the shipped tunes last at most 20 s, so the music has to pass its
  // loop point at least once.
  world.step(60 * 30);  // longer than the tune
  EXPECT_TRUE(music->isPlaying());
  // The source's volume times the listener's: 0.3 * 1. Muting below makes it 0.3 * 0 while the
  // voice keeps running.
  EXPECT_FLOAT_EQ(audio.heardVolumeOf(*music), 0.3f);

  audio.setListenerVolume(0);  // what the menus' sound switch does
  EXPECT_FLOAT_EQ(audio.heardVolumeOf(*music), 0);
  EXPECT_TRUE(music->isPlaying()) << "muting keeps the music's place";
  audio.setListenerVolume(1);
  EXPECT_FLOAT_EQ(audio.heardVolumeOf(*music), 0.3f);
  music->Stop();
  EXPECT_FLOAT_EQ(audio.heardVolumeOf(*music), 0);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

TEST(Melody, ASilentWorldMeasuresTunesAndRendersThemOnlyWhenADeviceOpens) {
  LogCapture log;
  World world;
  AudioSystem& audio = world.service<AudioSystem>();
  audio.configure(AudioSystem::Settings{.silent = true});
  const AudioClip* music = audio.clip(AssetPath{"sounds/music_menu.json"});
  ASSERT_NE(music, nullptr);
  EXPECT_GT(music->length(), 8);
  // In a silent world the clip knows its length but holds no samples, which spares the work of
  // rendering the tune.
  EXPECT_TRUE(music->samples.empty());

  audio.configure(AudioSystem::Settings{.silent = false});
  audio.clip(AssetPath{"sounds/jump.json"});  // the first sound after the switch opens the device
  if (!audio.audible()) GTEST_SKIP() << "no output device (ALSOFT_DRIVERS=null provides one)";
  // The tune is not asked for again: the pointer from before the switch must still be valid and
  // its samples now filled in. Their number has to match the frame count worked out without
  // rendering.
  EXPECT_EQ(music->samples.size(), music->frames);
  EXPECT_NE(music->deviceBuffer, 0u);
}

}  // namespace
}  // namespace lb
