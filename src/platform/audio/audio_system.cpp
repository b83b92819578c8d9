/*
 * Runs a world's sound as bookkeeping over a fixed voice table, with the device as an optional
 * follower. A play request looks up or builds a clip, takes a voice slot, fills it and calls
 * startVoice, which sets the end time and plays on the device if it is open. endFrame then
 * refreshes the listener, pushes each voice's parameters and retires those past their end. Slot i
 * in _voices corresponds to voice i on the device, and clips stay at fixed addresses because
 * voices and _unrendered hold raw pointers to them.
 */
#include "platform/audio/audio_system.hpp"

#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/sound_file.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#ifndef LB_DEFAULT_ASSETS_DIR
#define LB_DEFAULT_ASSETS_DIR "assets"
#endif

namespace lb {
namespace {
// Infinity lets looping voices pass the same now < endsAt test as the others.
constexpr double kForever = std::numeric_limits<double>::infinity();
}

AudioSystem::AudioSystem(World& world) : _world(world) { _settings.assetsRoot = LB_DEFAULT_ASSETS_DIR; }

// Walks a reflected value recursively. List elements inherit the sound flag of the list's field,
// while each field of a record brings its own, so lists of clips and clips nested in records are
// both found.
void AudioSystem::makeClipsOf(const void* value, const ValueType& type, bool sound) {
  switch (type.kind) {
    case ValueKind::Asset:
      if (sound) clip(*static_cast<const AssetPath*>(value));
      break;
    case ValueKind::Record:
      for (const FieldInfo& f : type.fields) makeClipsOf(f.get(value), *f.type, f.assetKind == "sound");
      break;
    case ValueKind::List:
      for (size_t i = 0, n = type.size(value); i < n; ++i)
        makeClipsOf(type.at(const_cast<void*>(value), i), *type.element, sound);
      break;
    default: break;
  }
}

void AudioSystem::sceneLoaded() {
  // Each component's type chain is followed through base, so inherited sound fields are covered as
  // well.
  _world.ForEachObject([&](const GameObject& o) {
    for (const auto& c : o.components())
      for (const ComponentType* t = &c->componentType(); t; t = t->base)
        for (const FieldInfo& f : t->fields)
          makeClipsOf(f.get(static_cast<const Component*>(c.get())), *f.type, f.assetKind == "sound");
  });
}

AudioSystem::~AudioSystem() {
  // Voices let go of their buffers first, then the buffers are deleted while the context still
  // exists, then the device closes.
  StopAll();
  for (auto& [name, clip] : _clips)
    if (clip) _device.destroyBuffer(clip->deviceBuffer);
  _device.close();
}

void AudioSystem::configure(Settings settings) {
  if (settings.assetsRoot.empty()) settings.assetsRoot = LB_DEFAULT_ASSETS_DIR;
  _settings = std::move(settings);
  if (_settings.silent && _device.isOpen()) {
    // The device may have opened with fewer voices than kMaxVoices; it ignores indices beyond its
    // count.
    for (int i = 0; i < kMaxVoices; ++i) _device.stop(i);
    for (auto& [name, clip] : _clips)
      if (clip) {
        _device.destroyBuffer(clip->deviceBuffer);
        // Zero marks the clip as not uploaded, so ensureDevice uploads its kept samples again if a
        // device opens later.
        clip->deviceBuffer = 0;
      }
    _device.close();
  }
  // Clears the memory of a failed attempt so that the device may be tried again under the new
  // settings.
  if (!_settings.silent) _deviceTried = false;
}

// Opens the device at most once per configure, since _deviceTried remembers a failure. On success
// it brings the existing clips up to date: recipes are rendered first, then clips that already
// have samples but no buffer are uploaded.
bool AudioSystem::ensureDevice() {
  if (_settings.silent) return false;
  if (_device.isOpen() || _deviceTried) return _device.isOpen();
  _deviceTried = true;
  if (!_device.open(kMaxVoices, _settings.distance)) {
    static bool reported = false;  // once per process: tests and tools make many worlds
    if (!reported) Log::Info("audio: no sound output device found; the game runs without sound");
    reported = true;
    return false;
  }
  std::unordered_map<AudioClip*, SynthSound> pending;
  // The map is emptied before the loop because fillClip erases from _unrendered, which would
  // invalidate an iteration over it.
  pending.swap(_unrendered);
  for (auto& [clip, sound] : pending) fillClip(*clip, sound);
  for (auto& [name, clip] : _clips)
    if (clip && !clip->deviceBuffer)
      clip->deviceBuffer = _device.createBuffer(clip->samples.data(), clip->samples.size(), clip->sampleRate);
  updateListener();
  return true;
}

// ---- clips -----------------------------------------------------------------------------------------------------

const AudioClip* AudioSystem::clip(const AssetPath& path) {
  if (path.empty()) return nullptr;
  if (auto it = _clips.find(path.path); it != _clips.end()) return it->second.get();
  SynthSound sound;
  std::vector<std::string> errors;
  if (!LoadSoundFile(_settings.assetsRoot / path.path, path.path, sound, errors)) {
    for (const std::string& e : errors) Log::Error("audio: " + e);
    // The stored null makes later lookups return at once instead of reading the file and logging
    // the errors again.
    _clips[path.path] = nullptr;
    return nullptr;
  }
  return storeClip(path.path, sound);
}

const AudioClip* AudioSystem::addClip(const std::string& name, const SynthSound& sound) {
  auto it = _clips.find(name);
  if (it == _clips.end() || !it->second) return storeClip(name, sound);
  // Refill in place so pointers handed out earlier stay valid.
  AudioClip& existing = *it->second;
  // Voices on the old sound must end here: their buffer is about to be deleted and their end times
  // came from the old length.
  for (int i = 0; i < kMaxVoices; ++i)
    if (_voices[i].active && _voices[i].clip == &existing) stopVoice(i);
  _device.destroyBuffer(existing.deviceBuffer);
  existing.deviceBuffer = 0;
  fillClip(existing, sound);
  return &existing;
}

const AudioClip* AudioSystem::storeClip(const std::string& name, const SynthSound& sound) {
  // Opening the device before filling lets the first clip be rendered directly instead of being
  // kept as a recipe.
  ensureDevice();
  auto clip = std::make_unique<AudioClip>();
  clip->name = name;
  clip->sampleRate = kSynthSampleRate;
  fillClip(*clip, sound);
  AudioClip* raw = clip.get();
  _clips[name] = std::move(clip);
  return raw;
}

void AudioSystem::fillClip(AudioClip& clip, const SynthSound& sound) {
  // The frame count comes from the recipe alone, so it is known without rendering; a half-second
  // sound has half of kSynthSampleRate frames. playOn refuses clips with 0 frames.
  clip.frames = static_cast<size_t>(std::lround(sound.duration() * kSynthSampleRate));
  if (!_device.isOpen()) {
    clip.samples.clear();
    // Replaces an earlier recipe for the same clip, so only the latest one is rendered when a
    // device opens.
    _unrendered[&clip] = sound;
    return;
  }
  _unrendered.erase(&clip);
  Synthesize(sound, clip.samples);
  clip.deviceBuffer = _device.createBuffer(clip.samples.data(), clip.samples.size(), clip.sampleRate);
}

// ---- voices ----------------------------------------------------------------------------------------------------

void AudioSystem::stopVoice(int index) {
  _device.stop(index);
  _voices[index].active = false;
}

// Returns the first idle slot, or frees one by stealing. With all slots busy, a loop with serial 5
// and one-shots with serials 7 and 9, slot 7's sound is stolen; the oldest loop goes only if every
// voice loops.
int AudioSystem::takeVoice() {
  int oldest = 0, oldestOneShot = -1;
  for (int i = 0; i < kMaxVoices; ++i) {
    const Voice& v = _voices[i];
    if (!v.active) return i;
    if (v.serial < _voices[oldest].serial) oldest = i;
    if (!v.loop && (oldestOneShot < 0 || v.serial < _voices[oldestOneShot].serial)) oldestOneShot = i;
  }
  // All busy: a finished-soon one-shot goes before a loop, which would leave a hole the player notices.
  const int stolen = oldestOneShot >= 0 ? oldestOneShot : oldest;
  stopVoice(stolen);
  return stolen;
}

// The caller must have set owner, loop, pitch and volumeScale already, because the end time and
// the device parameters are read from them. A 2 s clip at pitch 2 ends 1 s after now.
void AudioSystem::startVoice(int index, const AudioClip* clip, double now) {
  Voice& v = _voices[index];
  v.clip = clip;
  v.active = true;
  v.serial = ++_serial;
  v.endsAt = v.loop ? kForever : now + clip->length() / v.pitch;
  if (!_device.isOpen()) return;
  const AudioSource* source = v.owner ? static_cast<AudioSource*>(Handles::Resolve(v.owner)) : nullptr;
  _device.play(index, clip->deviceBuffer, paramsOf(v, source));
}

VoiceParams AudioSystem::paramsOf(const Voice& v, const AudioSource* source) const {
  VoiceParams p;
  p.loop = v.loop;
  p.pitch = v.pitch;
  if (!source) {
    p.gain = v.volumeScale * groupVolume(AudioGroup::Effects);
    p.position = v.position;
    return p;
  }
  // Listener volume is left out because the device applies it as listener gain. Source volume 0.5,
  // scale 0.5 and group volume 0.8 give 0.2.
  p.gain = std::clamp(source->volume, 0.0f, 1.0f) * v.volumeScale * groupVolume(source->group);
  // Blending the position toward the listener fades the distance cue and the panning together.
  const Vec3 at = source->transform().position();
  // With the listener at x = 10, the source at x = 30 and a blend of 0.25, the voice is placed at
  // x = 15.
  p.position = _listenerPosition + (at - _listenerPosition) * std::clamp(source->spatialBlend, 0.0f, 1.0f);
  return p;
}

void AudioSystem::playOn(AudioSource& source, const AudioClip* clip, float volumeScale, bool mainVoice) {
  if (!clip || clip->frames == 0) return;
  // Stopping the source's previous main voice first frees a slot, so a restart never has to steal
  // one.
  if (mainVoice)
    for (int i = 0; i < kMaxVoices; ++i)
      if (_voices[i].active && _voices[i].mainVoice && _voices[i].owner == source.handle()) stopVoice(i);
  const int index = takeVoice();
  Voice& v = _voices[index];
  v.owner = source.handle();
  v.mainVoice = mainVoice;
  v.loop = mainVoice && source.loop;
  v.volumeScale = std::clamp(volumeScale, 0.0f, 1.0f);
  // The lower bound keeps the division by pitch in startVoice finite.
  v.pitch = std::clamp(source.pitch, 0.01f, 4.0f);
  startVoice(index, clip, _world.time().realTime);
}

void AudioSystem::PlayClipAtPoint(const AssetPath& path, Vec3 position, float volume) {
  PlayClipAtPoint(clip(path), position, volume);
}

void AudioSystem::PlayClipAtPoint(const AudioClip* clip, Vec3 position, float volume) {
  if (!clip || clip->frames == 0) return;
  const int index = takeVoice();
  Voice& v = _voices[index];
  // Slots are reused, so the previous owner must be cleared or this sound would follow and stop
  // with that source.
  v.owner = HandleId{};
  v.mainVoice = false;
  v.loop = false;
  v.volumeScale = std::clamp(volume, 0.0f, 1.0f);
  v.pitch = 1;
  v.position = position;
  startVoice(index, clip, _world.time().realTime);
}

void AudioSystem::stopOn(const AudioSource& source) {
  for (int i = 0; i < kMaxVoices; ++i)
    if (_voices[i].active && _voices[i].owner == source.handle()) stopVoice(i);
}

bool AudioSystem::isPlayingOn(const AudioSource& source) const {
  const double now = _world.time().realTime;
  // Checking the end time as well as active keeps the answer right between a clip's end and the
  // next endFrame.
  for (const Voice& v : _voices)
    if (v.active && v.owner == source.handle() && now < v.endsAt) return true;
  return false;
}

float AudioSystem::heardVolumeOf(const AudioSource& source) const {
  const double now = _world.time().realTime;
  for (const Voice& v : _voices)
    if (v.active && v.mainVoice && v.owner == source.handle() && now < v.endsAt)
      return _listenerVolume * paramsOf(v, &source).gain;
  return 0;
}

void AudioSystem::StopAll() {
  for (int i = 0; i < kMaxVoices; ++i) stopVoice(i);
}

int AudioSystem::playingVoiceCount() const {
  const double now = _world.time().realTime;
  int n = 0;
  for (const Voice& v : _voices) n += v.active && now < v.endsAt;
  return n;
}

// ---- listener --------------------------------------------------------------------------------------------------

void AudioSystem::setGroupVolume(AudioGroup group, float volume) {
  // Running voices pick this up at the next endFrame, whereas setListenerVolume reaches the device
  // at once.
  _groupVolumes[static_cast<size_t>(group)] = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::setListenerVolume(float volume) {
  _listenerVolume = std::clamp(volume, 0.0f, 1.0f);
  updateListener();
}

void AudioSystem::addListener(AudioListener& listener) {
  // Removing first prevents duplicates and moves a listener that is added again to the end, where
  // it takes precedence.
  removeListener(listener);
  _listeners.push_back(listener.handle());
  updateListener();
}

void AudioSystem::removeListener(AudioListener& listener) {
  std::erase(_listeners, listener.handle());
}

void AudioSystem::updateListener() {
  Vec3 forward = kForward, up = kUp;
  // Searches from the latest listener back, skipping handles that no longer resolve. If none is
  // left, the last position stays and the orientation falls back to kForward and kUp.
  for (auto it = _listeners.rbegin(); it != _listeners.rend(); ++it)
    if (auto* l = static_cast<AudioListener*>(Handles::Resolve(*it))) {
      const Transform& t = l->transform();
      _listenerPosition = t.position();
      forward = t.forward();
      up = t.up();
      break;
    }
  _device.setListener(_listenerPosition, forward, up, _listenerVolume);
}

void AudioSystem::endFrame() {
  // Comes before the voices because paramsOf blends their positions toward _listenerPosition.
  updateListener();
  const double now = _world.time().realTime;
  for (int i = 0; i < kMaxVoices; ++i) {
    Voice& v = _voices[i];
    if (!v.active) continue;
    const AudioSource* source = nullptr;
    if (v.owner) {
      source = static_cast<AudioSource*>(Handles::Resolve(v.owner));
      // An owner that no longer resolves has been destroyed, so its voice is cut off, loops
      // included.
      if (!source) {
        stopVoice(i);
        continue;
      }
    }
    // A finished voice is left to play out its last buffered milliseconds on the device.
    if (now >= v.endsAt) v.active = false;
    else if (_device.isOpen()) _device.update(i, paramsOf(v, source));
  }
}

}  // namespace lb
