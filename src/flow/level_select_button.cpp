/*
 * Shows one entry of the level select and starts its level. OnEnable refreshes the texts and the
 * button from the stored records, and Choose hands the index to MainMenuScript::PlayLevel.
 */
#include "flow/level_select_button.hpp"

#include "flow/level_records.hpp"
#include "flow/main_menu_script.hpp"
#include "flow/menu_common.hpp"
#include "platform/core/world.hpp"
#include "platform/services/preferences.hpp"
#include "platform/ui/button.hpp"

namespace lb {

LB_REGISTER_COMPONENT(LevelSelectButton) {
  type.field("Level", &LevelSelectButton::Level);
  type.field("Menu", &LevelSelectButton::Menu);
  type.field("Title", &LevelSelectButton::Title);
  type.field("Record", &LevelSelectButton::Record);
  type.method<&LevelSelectButton::Choose>("Choose");
}

// Reads the preferences on every call. The highest level reached is itself open: with 3 stored,
// index 3 can be played and index 4 is locked.
bool LevelSelectButton::unlocked() const { return Level <= HighestLevel(world().service<Preferences>()); }

void LevelSelectButton::OnEnable() {
  bool open = unlocked();
  SetLabel(Title, "LEVEL " + std::to_string(Level + 1));
  SetLabel(Record, open ? FormatRecord(LoadRecord(world().service<Preferences>(), Level)) : "LOCKED");
  if (Button* button = GetComponent<Button>()) button->interactable = open;
}

void LevelSelectButton::Choose() {
  // The button's interactable state dates from the last OnEnable and needs a Button on this
  // object, so the lock is tested again here.
  if (!unlocked()) return;
  if (MainMenuScript* menu = Menu.get()) menu->PlayLevel(Level);
}

}  // namespace lb
