/*
 * Ties one row of the settings screen to a player setting. Start resolves Key to a setting, the
 * buttons step it, and Update rewrites the value text when the settings version differs from the
 * one last shown.
 */
#include "flow/setting_row.hpp"

#include "flow/menu_common.hpp"
#include "flow/settings_applier.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/services/player_settings.hpp"

namespace lb {

// These strings are the names that scene data uses for fields and button targets, so renaming one
// breaks the data that refers to it.
LB_REGISTER_COMPONENT(SettingRow) {
  type.field("Key", &SettingRow::Key);
  type.field("Label", &SettingRow::Label);
  type.field("Value", &SettingRow::Value);
  type.method<&SettingRow::Increase>("Increase");
  type.method<&SettingRow::Decrease>("Decrease");
}

void SettingRow::Start() {
  world().service<SettingsApplier>();
  if (auto setting = PlayerSettings::FromKey(Key)) {
    // Without a match _setting stays -1, and both Update and step then do nothing.
    _setting = static_cast<int>(*setting);
    if (Label) SetLabel(Label, PlayerSettings::Info(*setting).label);
  } else {
    Log::Error("SettingRow on \"" + ObjectPath(gameObject()) + "\": Key \"" + Key + "\" names no setting");
  }
}

void SettingRow::Update() {
  PlayerSettings& settings = world().service<PlayerSettings>();
  // The version covers the settings as a whole, so a change made elsewhere refreshes this row too,
  // while an unchanged version costs no formatting.
  if (_setting < 0 || _shown == settings.version()) return;
  _shown = settings.version();
  auto setting = static_cast<Setting>(_setting);
  SetLabel(Value, PlayerSettings::Format(setting, settings.get(setting)));
}

void SettingRow::Increase() { step(1); }
void SettingRow::Decrease() { step(-1); }

void SettingRow::step(int direction) {
  if (_setting < 0) return;
  world().service<PlayerSettings>().stepBy(static_cast<Setting>(_setting), direction);
  // Forgetting the shown version lets the direct Update call refresh the text now instead of a
  // frame later. It relies on version() not being 0, as the first Update does.
  _shown = 0;
  Update();
}

}  // namespace lb
