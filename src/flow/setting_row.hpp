#pragma once
// One row of the settings screen: a setting's name, its value and the buttons that step it. `Key` names the
// setting by its preference key ("musicVolume"); its value is applied at once (see SettingsApplier).
//
//   { "type": "SettingRow", "Key": "gameSpeed", "Label": {...}, "Value": {...} }
//   buttons: "SettingRow.Decrease" / "SettingRow.Increase"

#include "platform/core/component.hpp"
#include "platform/ui/text.hpp"

#include <cstdint>
#include <string>

namespace lb {

class SettingRow : public Component {
  LB_COMPONENT(SettingRow)
 public:
  std::string Key;   ///< a PlayerSettings preference key
  Ref<Text> Label;   ///< gets the setting's name; none: left as the data has it
  Ref<Text> Value;   ///< "80 %", "ON", "AUTO", "OFF" for an assist at its default

  /// One step up / down (switches and choices go round).
  void Increase();
  void Decrease();

 protected:
  /// An unknown key is reported once with the row's path.
  void Start() override;
  /// Shows the value after every change.
  void Update() override;

 private:
  void step(int direction);

  int _setting = -1;  ///< the Setting, -1 when `Key` names none
  uint64_t _shown = 0;  ///< settings version shown
};

}  // namespace lb
