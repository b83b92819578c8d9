#include "scripting/random_audio.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/core/game_object.hpp"

namespace lb {

LB_REGISTER_COMPONENT(RandomAudio) {
  type.field("Clips", &RandomAudio::Clips);
  type.field("PlayOnAwake", &RandomAudio::PlayOnAwake);
  type.method<&RandomAudio::Play>("Play");
}

void RandomAudio::Awake() {
  uint64_t seed = 14695981039346656037ull;  // FNV-1a of the name
  for (char c : gameObject().name()) seed = (seed ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  _random = seed | 1;
  if (PlayOnAwake) Play();
}

void RandomAudio::Play() {
  auto* source = GetComponent<AudioSource>();
  if (Clips.empty() || !source) return;
  // xorshift64*: the high bits times the count give an index without the bias of a modulo.
  _random ^= _random >> 12;
  _random ^= _random << 25;
  _random ^= _random >> 27;
  const uint32_t bits = static_cast<uint32_t>((_random * 2685821657736338717ull) >> 32);
  _lastPick = static_cast<int>((static_cast<uint64_t>(bits) * Clips.size()) >> 32);
  source->clip = Clips[static_cast<size_t>(_lastPick)];
  source->Play();
}

}  // namespace lb
