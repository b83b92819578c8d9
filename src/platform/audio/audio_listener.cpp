/*
 * Connects a scene component to the world's AudioSystem: enabling registers it, disabling removes
 * it, and the volume calls pass straight through. Reading the volume or disabling tolerates an
 * absent system, with 1 as the reported volume.
 */
#include "platform/audio/audio_listener.hpp"

#include "platform/audio/audio_system.hpp"
#include "platform/core/world.hpp"

namespace lb {

LB_REGISTER_COMPONENT(AudioListener) {}

void AudioListener::setVolume(float volume) { world().service<AudioSystem>().setListenerVolume(volume); }

float AudioListener::volume() const {
  const AudioSystem* audio = world().findService<AudioSystem>();
  return audio ? audio->listenerVolume() : 1.0f;
}

void AudioListener::OnEnable() { world().service<AudioSystem>().addListener(*this); }

void AudioListener::OnDisable() {
  if (AudioSystem* audio = world().findService<AudioSystem>()) audio->removeListener(*this);
}

}  // namespace lb
