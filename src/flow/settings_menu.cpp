/*
 * Runs the settings panel by showing and hiding objects and disabling buttons. Open and the tabs
 * both end in ShowPage, which remembers the page, so reopening returns to it. The two resets
 * change the live bindings and store them in the same call. A hold disables the panel's buttons
 * and keeps a list of them, and while it lasts Update ignores the pause key.
 */
#include "flow/settings_menu.hpp"

#include "flow/menu_common.hpp"
#include "flow/settings_applier.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/services/preferences.hpp"
#include "platform/ui/button.hpp"

namespace lb {

LB_REGISTER_COMPONENT(SettingsMenu) {
  type.field("Opener", &SettingsMenu::Opener);
  type.field("Pages", &SettingsMenu::Pages);
  type.field("Tabs", &SettingsMenu::Tabs);
  type.state("_page", &SettingsMenu::_page);
  type.state("_held", &SettingsMenu::_held);
  type.method<&SettingsMenu::Open>("Open");
  type.method<&SettingsMenu::Back>("Back");
  type.method<&SettingsMenu::ResetKeys>("ResetKeys");
  type.method<&SettingsMenu::ResetPad>("ResetPad");
}

LB_REGISTER_COMPONENT(SettingsTab) {
  type.field("Menu", &SettingsTab::Menu);
  type.field("Page", &SettingsTab::Page);
  type.field("Marker", &SettingsTab::Marker);
  type.method<&SettingsTab::Show>("Show");
}

void SettingsMenu::Open() {
  // The result is dropped: the call is there so that the applier exists and puts later changes
  // into effect.
  world().service<SettingsApplier>();
  SetShown(Opener, false);
  gameObject().SetActive(true);
  ShowPage(_page);
}

void SettingsMenu::Back() {
  // Released first, so the panel cannot reopen with its buttons still disabled.
  setHeld(false);
  gameObject().SetActive(false);
  SetShown(Opener, true);
}

void SettingsMenu::ShowPage(int page) {
  // An index outside the list falls back to page 0, also when Pages is empty.
  if (page < 0 || page >= static_cast<int>(Pages.size())) page = 0;
  _page = page;
  for (size_t i = 0; i < Pages.size(); ++i) SetShown(Pages[i], static_cast<int>(i) == page);
  for (const Ref<SettingsTab>& tab : Tabs)
    if (SettingsTab* t = tab.get()) SetShown(t->Marker, t->Page == page);
}

void SettingsMenu::ResetKeys() { resetBindings(false); }
void SettingsMenu::ResetPad() { resetBindings(true); }

void SettingsMenu::resetBindings(bool pad) {
  Input& input = world().service<Input>();
  // Works on a full set, so the other device's bindings are written back unchanged.
  Bindings bindings = input.bindings();
  if (pad) bindings.pad = Bindings::Default().pad;
  else bindings.keys = Bindings::Default().keys;
  input.setBindings(bindings);
  StoreBindings(world().service<Preferences>(), bindings);
}

void SettingsMenu::setHeld(bool held) {
  if (held == _held) return;
  _held = held;
  if (held) {
    // Every button below the panel, depth first.
    std::vector<Transform*> stack{&transform()};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      for (size_t i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
      // Buttons that were already disabled are not listed, so releasing the hold leaves them
      // disabled.
      if (Button* b = t->gameObject().GetComponent<Button>(); b && b->interactable) {
        b->interactable = false;
        _heldButtons.emplace_back(b);
      }
    }
  } else {
    for (const Ref<Button>& b : _heldButtons)
      if (Button* button = b.get()) button->interactable = true;
    _heldButtons.clear();
  }
}

// The pause key leaves the settings as Back does (and is taken, so the pause panel under them stays).
void SettingsMenu::Update() {
  Input& input = world().service<Input>();
  // During a hold the pause press is left alone, since it may be the one being bound.
  if (_held || !input.GetActionDown(InputAction::Pause)) return;
  input.SwallowAction(InputAction::Pause);
  Back();
}

void SettingsTab::Show() {
  if (SettingsMenu* menu = Menu.get()) menu->ShowPage(Page);
}

}  // namespace lb
