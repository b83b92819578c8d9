#pragma once
// A sound emitter on a scene object. Plays its `clip` (Play), extra clips over it (PlayOneShot), follows its
// object's position while playing. Disabling or destroying the component stops everything it plays.

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"

namespace lb {

/// Which of the player's volumes a source follows.
enum class AudioGroup { Effects = 0, Music = 1 };
LB_DESCRIBE_ENUM(AudioGroup, {{"Effects", 0}, {"Music", 1}})

class AudioSource : public Component {
  LB_COMPONENT(AudioSource)
 public:
  AssetPath clip;             ///< the source's own clip ("sounds/slide.json"); empty: none
  float volume = 1;           ///< 0..1, applied every frame while playing
  float pitch = 1;            ///< playback speed, 0.01..4; read when a clip starts
  bool loop = false;          ///< the own clip repeats until Stop; read when it starts
  bool playOnAwake = true;    ///< Play whenever the component becomes enabled and active
  float spatialBlend = 0;     ///< 0: heard as if at the listener (2D); 1: at the object's position (3D)
  AudioGroup group = AudioGroup::Effects;  ///< the player's volume it follows (background tunes: Music)

  /// Starts `clip` from its beginning, replacing the own clip if it was playing. Nothing without a clip, or on
  /// a disabled or inactive source.
  void Play();
  /// Plays another clip once over whatever plays, at volume × volumeScale (0..1).
  void PlayOneShot(const AssetPath& oneShot, float volumeScale = 1);
  /// Stops the own clip and every one-shot of this source.
  void Stop();
  /// Whether the own clip or a one-shot of this source is still sounding.
  bool isPlaying() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace lb
