#pragma once
// The developer inspector: an in-game Dear ImGui window for level designers and programmers (never the game's own
// menus). F1 shows and hides it; it starts hidden and never shows without a window. While shown it lists the
// scene tree, edits the selected object's transform and component fields through the reflection registry, and
// holds the frame loop (speed, pause, single step). Hidden, it does nothing but watch for F1.
//
// The runner owns it, after the window is open:
//   DevTools tools(world, render);
//   world.setClock(tools.time().wrap(std::move(clock)));
//   poll: if (!tools.handleEvent(e)) input.handleEvent(e);
//   loop: if (tools.wantsStep()) world.step(); else render.render();
// It draws in the renderer's last overlay pass, with GL, over the 3D view.

#include "platform/core/handle.hpp"
#include "platform/devtools/scene_tree.hpp"
#include "platform/devtools/time_control.hpp"

#include <string>
#include <vector>

union SDL_Event;

namespace lb {

class GameObject;
class RenderService;
class World;

/// Where one SDL event goes while the inspector is in the given state.
struct InspectorFocus {
  bool open = false;
  bool wantsKeyboard = false;  ///< a text field or widget of the inspector is active
  bool wantsMouse = false;     ///< the pointer is over the inspector, or drags one of its widgets
};
/// True when the inspector keeps the event from the game: F1 always; while open, key presses and typed text when
/// it wants the keyboard, mouse presses, motion and wheel when it wants the mouse. Releases always reach the game,
/// so no key or button it held stays down.
bool InspectorKeepsEvent(const SDL_Event& event, const InspectorFocus& focus);

class DevTools {
 public:
  /// The key that shows and hides the inspector.
  static constexpr int kToggleScancode = 58;  // SDL_SCANCODE_F1

  /// Ties the inspector to a world and its renderer. Without a window (headless) it never opens; when its UI
  /// cannot start on this GL context, `ready()` is false and `error()` says why. Lives shorter than the world.
  DevTools(World& world, RenderService& render);
  ~DevTools();
  DevTools(const DevTools&) = delete;
  DevTools& operator=(const DevTools&) = delete;

  /// Whether the inspector has a UI to show.
  bool ready() const { return _ready; }
  const std::string& error() const { return _error; }
  bool open() const { return _open; }
  /// Shows or hides the window (refused while not ready); showing it with nothing selected selects the object
  /// tagged "Player". Hiding it lets a paused game run again.
  void setOpen(bool open);

  /// Takes an SDL event before the game's input does (see `InspectorKeepsEvent`): true when the inspector keeps
  /// it, false when the caller hands it on to `Input::handleEvent`.
  bool handleEvent(const SDL_Event& event);
  /// Once per frame: whether the runner steps the world (false while paused; see `TimeControl`).
  bool wantsStep() { return _time.wantsStep(); }
  TimeControl& time() { return _time; }

  /// The object shown in the object panel, or nullptr (none once it is destroyed).
  GameObject* selection() const;
  void select(GameObject* object);

 private:
  void drawFrame();
  void drawScenePanel();
  void drawTimePanel();
  void drawObjectPanel();

  World& _world;
  RenderService& _render;
  TimeControl _time;
  bool _ready = false;
  bool _open = false;
  bool _startedTextInput = false;
  bool _pickPlayer = false;
  std::string _error;
  int _pass = 0;
  Ref<GameObject> _selection;
  std::vector<TreeRow> _rows;
};

}  // namespace lb
