/*
 * Decides from an event's type and the inspector's focus whether the event stops at the inspector.
 */
#include "platform/devtools/devtools.hpp"

#include <SDL.h>

namespace lb {

bool InspectorKeepsEvent(const SDL_Event& e, const InspectorFocus& focus) {
  bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
  // Tested before `open`, so F1 is kept while the inspector is closed too, its release as well as
  // its press.
  if (key && e.key.keysym.scancode == DevTools::kToggleScancode) return true;
  if (!focus.open) return false;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING: return focus.wantsKeyboard;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: return focus.wantsMouse;
    default: return false;  // releases, touches, controllers, window events
  }
}

}  // namespace lb
