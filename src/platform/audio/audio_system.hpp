#pragma once
// The world's sound: clips (synthesised from parameter files, cached), a fixed pool of voices, the listener and
// its volume. Without an output device, or when told to be silent, everything behaves the same (voices start,
// run for their clip's length and end; `isPlaying` answers alike) but nothing is heard: game logic never
// depends on whether a device exists.
//
// Clips are measured when first named (every sound field of a scene is named when it loads) but only rendered once
// an output device is open: a silent world (headless runs, tests) never pays for synthesising a tune nobody hears.
//
// Time: voices run on the world's real time (not game time), so a hit pause or a paused game does not stretch
// them, and a headless run with its virtual clock is deterministic.

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/synth.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

namespace lb {

class AudioListener;

class AudioSystem : public WorldService {
 public:
  static constexpr int kMaxVoices = 32;

  struct Settings {
    /// No output device is opened: headless runs and tests.
    bool silent = false;
    /// Where clip asset paths are looked up; the source tree's assets/ unless set.
    std::filesystem::path assetsRoot;
    DistanceModel distance;
  };

  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  /// Applies settings; call before the first sound to keep the device closed. Switching to silent later
  /// closes the device (voices keep running silently).
  void configure(Settings settings);
  const Settings& settings() const { return _settings; }
  /// Whether sound reaches an output device (false when silent or when there is none).
  bool audible() const { return _device.isOpen(); }

  // ---- clips ----
  /// The clip of an asset path ("sounds/jump.json"), made on first use and kept for the world's lifetime.
  /// nullptr for an empty path or a missing or broken file (reported once, with the file and the problem).
  const AudioClip* clip(const AssetPath& path);
  /// Makes a clip from parameters and files it under `name` (later lookups of that path find it). Replaces an
  /// earlier clip of that name only if nothing plays it.
  const AudioClip* addClip(const std::string& name, const SynthSound& sound);

  // ---- playing ----
  /// Plays a clip once at a world position (full 3D), at volume 0..1. Nothing happens for a missing clip.
  void PlayClipAtPoint(const AssetPath& clip, Vec3 position, float volume = 1);
  void PlayClipAtPoint(const AudioClip* clip, Vec3 position, float volume = 1);
  /// Stops every voice.
  void StopAll();
  /// Voices running now, 0..kMaxVoices.
  int playingVoiceCount() const;

  // ---- listener ----
  /// Global gain 0..1 applied to everything (the menus' sound switch). Survives scene loads.
  void setListenerVolume(float volume);
  float listenerVolume() const { return _listenerVolume; }
  /// The player's volume 0..1 of a group (sounds played at a point are effects). Survives scene loads.
  void setGroupVolume(AudioGroup group, float volume);
  float groupVolume(AudioGroup group) const { return _groupVolumes[static_cast<size_t>(group)]; }
  /// Where sound is heard from: the enabled listener's position, else the last one's, else the origin.
  Vec3 listenerPosition() const { return _listenerPosition; }

  // ---- used by AudioSource and AudioListener ----
  /// Starts `clip` on a source: its own voice (replacing the one playing) or an extra one-shot voice.
  void playOn(AudioSource& source, const AudioClip* clip, float volumeScale, bool mainVoice);
  /// Stops every voice of a source.
  void stopOn(const AudioSource& source);
  bool isPlayingOn(const AudioSource& source) const;
  /// The level 0..1 at which the source's own clip reaches the ears before distance: listener volume × its
  /// group's volume × the source's volume; 0 while its own clip does not play. The same with or without a device.
  float heardVolumeOf(const AudioSource& source) const;
  /// Listeners register while enabled; the latest one is heard from.
  void addListener(AudioListener& listener);
  void removeListener(AudioListener& listener);

  /// Moves the listener and the sources' voices, applies volumes, ends finished voices. No allocation.
  void endFrame() override;
  /// Makes the clip of every sound field in the scene and in the loaded templates, so that a first play during
  /// the level reads and parses nothing.
  void sceneLoaded() override;

 private:
  struct Voice {
    const AudioClip* clip = nullptr;
    HandleId owner;           ///< the AudioSource, or none for a clip played at a point
    bool mainVoice = false;   ///< the source's own clip (Play), as opposed to a one-shot
    bool loop = false;
    float volumeScale = 1;
    float pitch = 1;
    Vec3 position{0};         ///< for a clip played at a point
    double endsAt = 0;        ///< real time; +inf while looping
    uint64_t serial = 0;      ///< start order, for stealing the oldest
    bool active = false;
  };

  bool ensureDevice();
  const AudioClip* storeClip(const std::string& name, const SynthSound& sound);
  /// Measures `clip` from `sound`; renders and uploads it when the device is open, else keeps the recipe.
  void fillClip(AudioClip& clip, const SynthSound& sound);
  int takeVoice();
  void stopVoice(int index);
  void startVoice(int index, const AudioClip* clip, double now);
  VoiceParams paramsOf(const Voice& v, const AudioSource* source) const;
  void updateListener();
  /// Makes the clips named by the sound fields of `value` (a field of `type`, or inside one) and below.
  void makeClipsOf(const void* value, const ValueType& type, bool sound);

  World& _world;
  Settings _settings;
  AudioDevice _device;
  bool _deviceTried = false;
  std::unordered_map<std::string, std::unique_ptr<AudioClip>> _clips;  ///< nullptr: known broken
  std::unordered_map<AudioClip*, SynthSound> _unrendered;              ///< what to render when a device opens
  std::array<Voice, kMaxVoices> _voices{};
  uint64_t _serial = 0;
  std::vector<HandleId> _listeners;  ///< enabled listeners, latest last
  Vec3 _listenerPosition{0};
  float _listenerVolume = 1;
  std::array<float, 2> _groupVolumes{1, 1};
};

}  // namespace lb
