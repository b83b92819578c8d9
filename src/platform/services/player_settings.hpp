#pragma once
// The player's settings as whole numbers kept in the preferences store: volumes, display, touch controls and the
// assists. Each has a key, a default, a range and a step; a stored value out of range (a hand-edited file) reads
// clamped onto the range and its steps, a missing one reads as the default. With every assist at its default the
// game plays exactly as designed. docs/settings.md lists every key.
//
// Consumers read `get` where they need it, or compare `version` to re-apply only after a change.

#include "platform/core/world.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lb {

enum class Setting {
  MusicVolume, EffectsVolume,                 // percent
  Fullscreen, FrameLabel, Antialiasing,       // switches
  TouchControls, TouchSize, TouchOpacity,     // TouchMode; percent; percent
  GameSpeed, JumpBuffer, EdgeGrace, HitPause, ScreenFlash,  // the assists
  Count
};

/// The touch overlay: auto (on a touch device, and on a desktop once a finger touched), always, never.
enum class TouchMode { Auto = 0, Always = 1, Never = 2 };

enum class SettingFormat { Percent, Switch, TouchMode };

struct SettingInfo {
  std::string_view key;  ///< preference key
  std::string_view label;  ///< as the settings screen shows it
  int defaultValue, min, max, step;
  SettingFormat format;
  bool assist;  ///< shown as an assist: its default is "off"
};

class PlayerSettings : public WorldService {
 public:
  explicit PlayerSettings(World& world);

  static const SettingInfo& Info(Setting setting);
  /// The setting stored under a preference key, if any.
  static std::optional<Setting> FromKey(std::string_view key);
  /// "80 %", "ON", "AUTO"...; an assist's percentage at its default reads "100 % (OFF)".
  static std::string Format(Setting setting, int value);

  /// The value, clamped onto the range and its steps; the default while the world has no preferences open.
  int get(Setting setting) const;
  /// get / 100, for percentages.
  float fraction(Setting setting) const { return static_cast<float>(get(setting)) / 100.0f; }
  bool on(Setting setting) const { return get(setting) != 0; }
  /// Stores a value (clamped onto the range); bumps `version` when it changed.
  void set(Setting setting, int value);
  /// One step up (+1) or down (-1); switches and choices wrap around, percentages stop at their ends.
  void stepBy(Setting setting, int direction);
  /// Counts every change made through `set`.
  uint64_t version() const { return _version; }

 private:
  World& _world;
  uint64_t _version = 1;
};

}  // namespace lb
