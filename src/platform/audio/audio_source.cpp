/*
 * Forwards a component's sound requests to the world's AudioSystem, which owns the voices; no
 * playback state is kept here. Starting needs an active, enabled component, while stopping and
 * querying also work when no system exists.
 */
#include "platform/audio/audio_source.hpp"

#include "platform/audio/audio_system.hpp"
#include "platform/core/world.hpp"

namespace lb {

LB_REGISTER_COMPONENT(AudioSource) {
  // The "sound" tag is what lets AudioSystem find this field and load its clip with the scene.
  type.field("clip", &AudioSource::clip, "sound");
  type.field("volume", &AudioSource::volume);
  type.field("pitch", &AudioSource::pitch);
  type.field("loop", &AudioSource::loop);
  type.field("playOnAwake", &AudioSource::playOnAwake);
  type.field("spatialBlend", &AudioSource::spatialBlend);
  type.field("group", &AudioSource::group);
  type.method<&AudioSource::Play>("Play");
  type.method<&AudioSource::Stop>("Stop");
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  AudioSystem& audio = world().service<AudioSystem>();
  // The final true marks the source's main voice, which replaces its predecessor; one-shots pass
  // false and overlap.
  audio.playOn(*this, audio.clip(clip), 1, true);
}

void AudioSource::PlayOneShot(const AssetPath& oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) return;
  AudioSystem& audio = world().service<AudioSystem>();
  audio.playOn(*this, audio.clip(oneShot), volumeScale, false);
}

void AudioSource::Stop() {
  if (AudioSystem* audio = world().findService<AudioSystem>()) audio->stopOn(*this);
}

bool AudioSource::isPlaying() const {
  const AudioSystem* audio = world().findService<AudioSystem>();
  return audio && audio->isPlayingOn(*this);
}

void AudioSource::OnEnable() {
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace lb
