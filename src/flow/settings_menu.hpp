#pragma once
// The settings screen: a panel of pages (sound and display, keys, pad, touch, assists) chosen by tabs, opened from
// the main menu or the pause panel and left with Back (or the pause key), which shows the panel it came from.
// Its rows are `SettingRow`s and `BindingButton`s; while one of those waits for a press every button of the panel
// is held, so the press goes to the binding and not to the menu.

#include "platform/core/component.hpp"

#include <vector>

namespace lb {

class SettingsTab;

class SettingsMenu : public Component {
  LB_COMPONENT(SettingsMenu)
 public:
  Ref<GameObject> Opener;                ///< hidden while the settings show, shown again by Back
  std::vector<Ref<GameObject>> Pages;    ///< one shown at a time
  std::vector<Ref<SettingsTab>> Tabs;    ///< their markers follow the page shown

  /// Hides the opener and shows this panel at the page last shown.
  void Open();
  /// Hides this panel and shows the opener.
  void Back();
  /// Shows page `page` (0-based) and marks its tab.
  void ShowPage(int page);
  /// Every key binding / pad binding back to its default.
  void ResetKeys();
  void ResetPad();

  /// Holds (or releases) every button of the panel; a binding button waiting for a press holds them.
  void setHeld(bool held);
  bool held() const { return _held; }

 protected:
  void Update() override;

 private:
  void resetBindings(bool pad);

  int _page = 0;
  bool _held = false;
  std::vector<Ref<class Button>> _heldButtons;
};

/// A tab of the settings screen: shows its page.
class SettingsTab : public Component {
  LB_COMPONENT(SettingsTab)
 public:
  Ref<SettingsMenu> Menu;
  int Page = 0;
  Ref<GameObject> Marker;  ///< shown while its page is

  void Show();
};

}  // namespace lb
