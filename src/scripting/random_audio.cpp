/*
 * Draws an index, assigns that clip to the AudioSource beside it and plays it, either on waking or
 * when Play is called.
 */
#include "scripting/random_audio.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/random.hpp"

namespace lb {

LB_REGISTER_COMPONENT(RandomAudio) {
  type.field("Clips", &RandomAudio::Clips, "sound");
  type.field("PlayOnAwake", &RandomAudio::PlayOnAwake);
  type.method<&RandomAudio::Play>("Play");
}

void RandomAudio::Awake() {
  if (PlayOnAwake) Play();
}

void RandomAudio::Play() {
  auto* source = GetComponent<AudioSource>();
  // Returning before the draw leaves both the random sequence and the last pick unchanged.
  if (Clips.empty() || !source) return;
  _lastPick = static_cast<int>(world().service<Random>().Below(static_cast<uint32_t>(Clips.size())));
  source->clip = Clips[static_cast<size_t>(_lastPick)];
  source->Play();
}

}  // namespace lb
