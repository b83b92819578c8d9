#pragma once
// Puts the player's settings into effect: at once when made (the first scene asks for it, and the executable
// before its first scene), then in every input phase after any change: the key and pad bindings, the music and
// effects volumes, the frame label, the game speed, the hit-pause strength and, for a player's session, fullscreen
// and anti-aliasing. A fullscreen switch made with the window's own keys (F11) is kept as the setting too.
//
// Bindings are stored as names: "key.jump" = "Space" (SDL key names), "pad.jump" = "South". A stored name that
// means nothing is reported with the file and the key, and the action keeps its default.

#include "platform/core/world.hpp"
#include "platform/input/bindings.hpp"

#include <cstdint>
#include <string>

namespace lb {

class Preferences;
class Window;

/// The bindings kept in the preferences (defaults where nothing, or nothing valid, is stored).
Bindings LoadBindings(const Preferences& prefs);
/// Stores every binding of `bindings`.
void StoreBindings(Preferences& prefs, const Bindings& bindings);
/// "key.jump", "pad.jump".
std::string KeyBindingKey(InputAction action);
std::string PadBindingKey(InputAction action);

class SettingsApplier : public WorldService {
 public:
  /// Applies everything at once.
  explicit SettingsApplier(World& world);

  /// Re-applies after a change of the settings.
  void input() override;
  /// Applies everything now (after the bindings or the window changed outside the settings).
  void applyAll();
  /// Whether the fullscreen and anti-aliasing settings drive the window (fullscreen also follows its F11); off
  /// until the executable says so for a player's session, so scripted and screenshot runs keep the window and
  /// the image they asked for.
  void setManagesWindow(bool manages);

 private:
  Window* window() const;

  World& _world;
  uint64_t _applied = 0;        ///< the settings version last applied
  bool _windowFullscreen = false;  ///< the window state last applied or seen
  bool _managesWindow = false;
};

}  // namespace lb
