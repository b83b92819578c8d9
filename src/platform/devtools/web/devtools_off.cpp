// The browser build has no inspector (Dear ImGui is a desktop-only package here): the same class, never ready,
// so the runner needs no branch of its own. F1 still never reaches the game.
#include "platform/devtools/devtools.hpp"

#include "platform/core/component.hpp"

#include <SDL.h>

namespace lb {

DevTools::DevTools(World& world, RenderService& render) : _world(world), _render(render) {
  _error = "the inspector is part of the desktop build only";
}

DevTools::~DevTools() = default;

void DevTools::setOpen(bool) {}

bool DevTools::handleEvent(const SDL_Event& e) { return InspectorKeepsEvent(e, {}); }

GameObject* DevTools::selection() const { return _selection.get(); }

void DevTools::select(GameObject* object) { _selection = object; }

}  // namespace lb
