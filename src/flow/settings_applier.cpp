/*
 * Carries the player's settings and key bindings over to the systems that use them. The
 * constructor loads the bindings and applies everything once; after that input() compares the
 * settings version with the last one applied and runs applyAll when they differ. Fullscreen flows
 * both ways: the setting drives the window, and a switch made on the window is written back to the
 * setting. The window is left alone until setManagesWindow(true) is called.
 */
#include "flow/settings_applier.hpp"

#include "characters/hit_pause_manager.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/render/render_service.hpp"
#include "platform/render/window.hpp"
#include "platform/services/player_settings.hpp"
#include "platform/services/preferences.hpp"
#include "presentation/fps_display.hpp"

namespace lb {

std::string KeyBindingKey(InputAction action) { return "key." + std::string(ActionName(action)); }
std::string PadBindingKey(InputAction action) { return "pad." + std::string(ActionName(action)); }

// Starts from the defaults and lets each stored name replace one binding. An unknown name is
// logged and leaves the binding as it stands, so one bad entry does not cost the others.
Bindings LoadBindings(const Preferences& prefs) {
  Bindings bindings = Bindings::Default();
  auto bad = [&](const std::string& key, const std::string& name, const std::string& kept) {
    // The first letter of the preference key tells the kinds apart: "key." entries are keyboard
    // keys, "pad." entries are pad buttons.
    Log::Error(prefs.file().string() + ": " + key + ": \"" + name + "\" names no " +
               (key[0] == 'k' ? "key" : "pad button") + "; keeping " + kept);
  };
  for (int i = 0; i < kInputActionCount; ++i) {
    auto action = static_cast<InputAction>(i);
    std::string key = KeyBindingKey(action);
    if (prefs.HasKey(key)) {
      std::string name = prefs.GetString(key);
      if (KeyCode code = Input::KeyFromName(name); code != kNoKey) bindings.bindKey(action, code);
      else bad(key, name, KeyName(bindings.key(action)));
    }
    key = PadBindingKey(action);
    // Actions without a pad button are skipped, even if the preferences hold an entry for them.
    if (Bindings::HasPadButton(action) && prefs.HasKey(key)) {
      std::string name = prefs.GetString(key);
      if (auto button = ButtonFromName(name)) bindings.bindButton(action, *button);
      else bad(key, name, std::string(ButtonName(bindings.button(action))));
    }
  }
  return bindings;
}

void StoreBindings(Preferences& prefs, const Bindings& bindings) {
  for (int i = 0; i < kInputActionCount; ++i) {
    auto action = static_cast<InputAction>(i);
    // Every action is written, defaults included, so after a store the preferences fix the whole
    // set and later changes to the defaults no longer show.
    prefs.SetString(KeyBindingKey(action), KeyName(bindings.key(action)));
    if (Bindings::HasPadButton(action)) prefs.SetString(PadBindingKey(action), ButtonName(bindings.button(action)));
  }
}

SettingsApplier::SettingsApplier(World& world) : _world(world) {
  // Bindings are read from the preferences only here; applyAll does not load them again.
  world.service<Input>().setBindings(LoadBindings(world.service<Preferences>()));
  applyAll();
}

void SettingsApplier::input() {
  PlayerSettings& settings = _world.service<PlayerSettings>();
  // _windowFullscreen is the last state known here, so a difference means that the window changed
  // by itself. The setting is updated before the version test below; otherwise a pending applyAll
  // would push the old value back onto the window.
  if (Window* window = this->window(); window && window->fullscreen() != _windowFullscreen) {
    _windowFullscreen = window->fullscreen();  // switched with the window's own keys
    settings.set(Setting::Fullscreen, _windowFullscreen ? 1 : 0);
  }
  if (settings.version() != _applied) applyAll();
}

void SettingsApplier::setManagesWindow(bool manages) {
  // Set before window() is asked, since window() returns null while this is false.
  _managesWindow = manages;
  if (Window* w = window()) {  // the window as it opened (--fullscreen included) is the setting from now on
    _windowFullscreen = w->fullscreen();
    _world.service<PlayerSettings>().set(Setting::Fullscreen, _windowFullscreen ? 1 : 0);
  }
  // Runs after the window's state was adopted; the other way round, the stored setting would
  // override how the window opened.
  applyAll();
}

Window* SettingsApplier::window() const {
  if (!_managesWindow) return nullptr;
  // The render service may be absent, hence the lookup that can return null; callers then skip the
  // window settings.
  RenderService* render = _world.findService<RenderService>();
  return render ? render->window() : nullptr;
}

void SettingsApplier::applyAll() {
  PlayerSettings& settings = _world.service<PlayerSettings>();
  _applied = settings.version();
  AudioSystem& audio = _world.service<AudioSystem>();
  audio.setGroupVolume(AudioGroup::Music, settings.fraction(Setting::MusicVolume));
  audio.setGroupVolume(AudioGroup::Effects, settings.fraction(Setting::EffectsVolume));
  FPSDisplay::Shown = settings.on(Setting::FrameLabel);
  // The speed setting is kept apart from the time scale that pausing sets to 0 and 1, so resuming
  // does not overwrite it.
  _world.setSpeed(settings.fraction(Setting::GameSpeed));
  HitPauseManager::SetStrength(settings.fraction(Setting::HitPause));
  if (Window* window = this->window()) {
    // Recording the wanted state keeps input() from taking this switch for the player's own. If
    // the window does not follow, the next input() sees the difference and sets the setting back
    // to the real state.
    _windowFullscreen = settings.on(Setting::Fullscreen);
    if (window->fullscreen() != _windowFullscreen) window->setFullscreen(_windowFullscreen);
    _world.service<RenderService>().setAntiAliasing(settings.on(Setting::Antialiasing));
  }
}

}  // namespace lb
