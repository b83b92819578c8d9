/*
 * Holds the sound switch, the store links and the null-tolerant UI helpers used by both menus. The
 * sound state lives in MainMenuScript::Sound; a scene applies it on load with ApplySoundState and
 * changes it with SwitchSound.
 */
#include "flow/menu_common.hpp"

#include "flow/main_menu_script.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/world.hpp"
#include "platform/services/service_settings.hpp"
#include "platform/services/url_opener.hpp"

namespace lb {

void ApplySoundState(World& world, const Ref<GameObject>& musicOn, const Ref<GameObject>& musicOff) {
  if (MainMenuScript::Sound != 0 && MainMenuScript::Sound != 1) return;
  bool on = MainMenuScript::Sound == 1;
  // This is the listener's volume, separate from the music and effects group volumes that
  // SettingsApplier sets, so muting leaves those settings untouched.
  world.service<AudioSystem>().setListenerVolume(on ? 1.0f : 0.0f);
  // The image offered is the switch to the other state.
  SetShown(musicOn, !on);
  SetShown(musicOff, on);
}

void SwitchSound(World& world, int sound, const Ref<GameObject>& musicOn, const Ref<GameObject>& musicOff) {
  // Must come first, since ApplySoundState takes the state from this variable and not from a
  // parameter.
  MainMenuScript::Sound = sound;
  ApplySoundState(world, musicOn, musicOff);
}

void OpenRatePage(World& world) {
  world.service<UrlOpener>().Open(world.service<ServiceSettings>().store.rateURL);
}

void OpenPromotionPage(World& world) {
  world.service<UrlOpener>().Open(world.service<ServiceSettings>().store.promotionURL);
}

void SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.get()) o->SetActive(shown);
}

void SetLabel(const Ref<Text>& label, std::string_view text) {
  // The view is copied into the label's own string, so callers may pass a temporary.
  if (Text* t = label.get()) t->text = std::string(text);
}

std::string LabelText(const Ref<Text>& label) {
  const Text* t = label.get();
  return t ? t->text : std::string();
}

}  // namespace lb
