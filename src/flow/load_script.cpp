/*
 * Shows the version on the splash screen, then starts a coroutine that waits and loads the main
 * menu.
 */
#include "flow/load_script.hpp"

#include "flow/menu_common.hpp"
#include "platform/core/world.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/application.hpp"

#include <string>

namespace lb {

LB_REGISTER_COMPONENT(LoadScript) { type.field("Version", &LoadScript::Version); }

void LoadScript::Awake() { SetLabel(Version, "Version. " + std::string(Application::version())); }

void LoadScript::Start() {
  // The splash wait counts game time, so the time scale has to be running before showMenu starts.
  world().setTimeScale(1);
  world().service<Analytics>().CustomEvent("0.02");
  StartCoroutine(showMenu());
}

Routine LoadScript::showMenu() {
  co_await WaitForSeconds{kSplashSeconds};
  world().LoadScene("MainMenu");
}

}  // namespace lb
