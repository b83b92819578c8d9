#include "platform/services/player_settings.hpp"

#include "platform/services/preferences.hpp"

#include <algorithm>
#include <array>

namespace lb {

namespace {
using F = SettingFormat;
// Assists default to what the game does without them: full speed, no buffer or grace, full hit pause and flash.
constexpr std::array<SettingInfo, static_cast<size_t>(Setting::Count)> kSettings{{
    {"musicVolume", "MUSIC", 100, 0, 100, 10, F::Percent, false},
    {"effectsVolume", "EFFECTS", 100, 0, 100, 10, F::Percent, false},
    {"fullscreen", "FULLSCREEN", 0, 0, 1, 1, F::Switch, false},
    {"frameLabel", "FRAME LABEL", 1, 0, 1, 1, F::Switch, false},
    {"antialiasing", "ANTI-ALIASING", 1, 0, 1, 1, F::Switch, false},
    {"touchControls", "TOUCH CONTROLS", 0, 0, 2, 1, F::TouchMode, false},
    {"touchSize", "SIZE", 100, 75, 150, 25, F::Percent, false},
    {"touchOpacity", "OPACITY", 100, 25, 100, 25, F::Percent, false},
    {"gameSpeed", "GAME SPEED", 100, 50, 100, 10, F::Percent, true},
    {"jumpBuffer", "JUMP BUFFER 0.1 S", 0, 0, 1, 1, F::Switch, true},
    {"edgeGrace", "EDGE GRACE 0.1 S", 0, 0, 1, 1, F::Switch, true},
    {"hitPause", "HIT PAUSE STRENGTH", 100, 0, 100, 10, F::Percent, true},
    {"screenFlash", "SCREEN FLASH STRENGTH", 100, 0, 100, 10, F::Percent, true},
}};

int snap(const SettingInfo& info, int value) {
  value = std::clamp(value, info.min, info.max);
  return info.min + (value - info.min) / info.step * info.step;
}
}  // namespace

PlayerSettings::PlayerSettings(World& world) : _world(world) {}

const SettingInfo& PlayerSettings::Info(Setting setting) { return kSettings[static_cast<size_t>(setting)]; }

std::optional<Setting> PlayerSettings::FromKey(std::string_view key) {
  for (size_t i = 0; i < kSettings.size(); ++i)
    if (kSettings[i].key == key) return static_cast<Setting>(i);
  return std::nullopt;
}

std::string PlayerSettings::Format(Setting setting, int value) {
  const SettingInfo& info = Info(setting);
  switch (info.format) {
    // An assist at its default is off: a percentage says so beside its value.
    case F::Percent: return std::to_string(value) + " %" + (info.assist && value == info.defaultValue ? " (OFF)" : "");
    case F::Switch: return value ? "ON" : "OFF";
    case F::TouchMode: return value == 1 ? "ALWAYS" : value == 2 ? "NEVER" : "AUTO";
  }
  return {};
}

int PlayerSettings::get(Setting setting) const {
  const SettingInfo& info = Info(setting);
  // A world that never opened the preferences (a test's bare scene) plays with the defaults.
  const Preferences* prefs = _world.findService<Preferences>();
  return snap(info, prefs ? prefs->GetInt(info.key, info.defaultValue) : info.defaultValue);
}

void PlayerSettings::set(Setting setting, int value) {
  const SettingInfo& info = Info(setting);
  value = snap(info, value);
  Preferences& prefs = _world.service<Preferences>();
  if (prefs.GetInt(info.key, value + 1) == value) return;  // already stored as an int of that value
  prefs.SetInt(info.key, value);
  ++_version;
}

void PlayerSettings::stepBy(Setting setting, int direction) {
  const SettingInfo& info = Info(setting);
  int value = get(setting) + direction * info.step;
  if (info.format != F::Percent) {  // choices go round
    if (value > info.max) value = info.min;
    if (value < info.min) value = info.max;
  }
  set(setting, value);
}

}  // namespace lb
