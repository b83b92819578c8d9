// What sound costs: making every shipped effect and tune at start-up, and one frame of the audio system with
// every voice busy on moving sources.
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/sound_file.hpp"
#include "platform/core/world.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace lb {
namespace {

// The shipped sounds that are (not) background tunes.
std::vector<SynthSound> shippedSounds(bool music) {
  std::vector<SynthSound> sounds;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(LB_ASSETS_DIR) / "sounds")) {
    SynthSound s;
    std::vector<std::string> errors;
    if (LoadSoundFile(entry.path(), entry.path().filename().string(), s, errors) && (s.loop > 0) == music)
      sounds.push_back(s);
  }
  return sounds;
}

void SynthesiseShippedSounds(benchmark::State& state) {
  const std::vector<SynthSound> sounds = shippedSounds(state.range(0) != 0);
  std::vector<int16_t> samples;
  size_t total = 0;
  for (auto _ : state)
    for (const SynthSound& s : sounds) {
      Synthesize(s, samples);
      total += samples.size();
      benchmark::DoNotOptimize(samples.data());
    }
  state.counters["sounds"] = static_cast<double>(sounds.size());
  state.counters["samples/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
// 0: the effects; 1: the looping tunes (each made once, when a scene first plays it).
BENCHMARK(SynthesiseShippedSounds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void FrameWithEveryVoiceBusy(benchmark::State& state) {
  World world;
  AudioSystem& audio = world.service<AudioSystem>();
  AudioSystem::Settings settings;
  settings.silent = true;
  audio.configure(settings);
  std::vector<AudioSource*> sources;
  for (int i = 0; i < AudioSystem::kMaxVoices; ++i) {
    auto* s = world.CreateObject("Speaker")->AddComponent<AudioSource>();
    s->clip = AssetPath{"sounds/slide.json"};
    s->loop = true;
    s->spatialBlend = 1;
    s->Play();
    sources.push_back(s);
  }
  float x = 0;
  for (auto _ : state) {
    x += 0.01f;
    for (AudioSource* s : sources) s->transform().setPosition(Vec3(x, 0, 0));
    audio.endFrame();
  }
  state.counters["voices"] = audio.playingVoiceCount();
}
BENCHMARK(FrameWithEveryVoiceBusy);

}  // namespace
}  // namespace lb

BENCHMARK_MAIN();
