#pragma once
// What the main menu and the level menus share: the sound switch, the store links and small UI helpers.

#include "platform/core/component.hpp"
#include "platform/ui/text.hpp"

#include <string_view>

namespace lb {

class World;

/// Applies the process-wide sound state (`MainMenuScript::Sound`): 1 sets the listener volume to 1, hides
/// `musicOn` and shows `musicOff`; 0 the opposite; other values change nothing.
void ApplySoundState(World& world, const Ref<GameObject>& musicOn, const Ref<GameObject>& musicOff);
/// Sets the sound state to 0 (off) or 1 (on) and applies it.
void SwitchSound(World& world, int sound, const Ref<GameObject>& musicOn, const Ref<GameObject>& musicOff);
/// Opens the game's own store page / a promoted game's page (links from the store settings).
void OpenRatePage(World& world);
void OpenPromotionPage(World& world);

/// Activates or deactivates an object; nothing when the reference is none.
void SetShown(const Ref<GameObject>& object, bool shown);
/// Sets a label's text; nothing when the reference is none.
void SetLabel(const Ref<Text>& label, std::string_view text);
/// A label's text, or an empty string when the reference is none.
std::string LabelText(const Ref<Text>& label);

}  // namespace lb
