#pragma once
// The ears of the scene, usually on the main camera: sound is heard from its object's position and facing.
// With several enabled listeners the one enabled last is used. The global volume lives on the AudioSystem
// (`setListenerVolume`), so it survives scene loads.

#include "platform/core/component.hpp"

namespace lb {

class AudioListener : public Component {
  LB_COMPONENT(AudioListener)
 public:
  /// Sets the global volume 0..1 of the world this listener lives in (the menus' sound switch).
  void setVolume(float volume);
  float volume() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace lb
