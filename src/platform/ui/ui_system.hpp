#pragma once
// The screen UI as a world service: layout, pointer events, scripted presses, text entry and drawing.
//
// Input phase (after the `Input` service's, so it sees this frame's devices), in this order:
//   1. typed text, Backspace, Return and Escape go to the focused input field; fields mirror their text;
//   2. every pointer that went down (the mouse's left button, each touch that began) hits the topmost element
//      under it: pointer-down handlers hear it (see pointer.hpp), an input field takes the focus, a button
//      becomes pressed; a pointer that hits nothing takes the focus away;
//   3. every pointer that went up clicks the button it pressed when it is still over it;
//   4. scripted `ui press NAME` presses the named element as a tap on its centre would;
//   5. keyboard navigation (see navigation.hpp): an arrow key that went down moves the selection among the
//      selectable elements of the topmost canvas that has any, Return (or Space, unless a field was being
//      edited) presses the selected one as a tap would. With no selectable element on screen (a level being
//      played) the keys are left to the game.
// Drawing is an overlay pass of the renderer: canvases in ascending `sortingOrder`, each tree parent first and
// children in order; later elements draw over earlier ones and are hit first.

#include "platform/core/world.hpp"
#include "platform/render/overlay.hpp"
#include "platform/ui/pointer.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

class Button;
class Canvas;
class Input;
class InputField;
class RenderService;

class UiSystem : public WorldService {
 public:
  /// The UI's overlay pass: below the immediate-mode labels (order 0), which draw over everything.
  static constexpr int kOverlayOrder = -100;

  /// Creates the `Input` service first (so its input phase runs before this one) and adds the overlay pass.
  explicit UiSystem(World& world);

  /// The topmost element under a pixel that takes pointers, or nullptr. Lays out as it goes.
  GameObject* Raycast(Vec2 pixel);
  /// Whether a pointer is over any element that takes pointers: a finger id of this frame's touches, or
  /// kMousePointer for the mouse. False for a finger that is not down.
  bool IsPointerOverUI(int pointerId);
  bool IsMouseOverUI() { return IsPointerOverUI(kMousePointer); }
  /// Presses the active element with this name (or path) as a tap on its centre: pointer-down handlers, focus,
  /// a button's click. False when there is no such element, or a button there is not interactable.
  bool Press(std::string_view nameOrPath);

  /// The field with the keyboard focus, or nullptr.
  InputField* focused() const;
  /// Gives the keyboard focus to a field (nullptr: to none).
  void focus(InputField* field);
  /// The button or input field the arrow keys (or a gamepad) selected, or nullptr: none until the first arrow
  /// key, and none again once it is deactivated, made not interactable, or a pointer goes down.
  GameObject* selected() const;

  /// Emits this frame's UI into an overlay (the renderer's pass calls it; tests may too).
  void Draw(Overlay& overlay);

  /// The world's input phase (see the order above).
  void input() override;

  // ---- registration, called by canvases ----
  void add(Canvas* canvas);
  void remove(Canvas* canvas);

 private:
  struct Hold {
    int pointerId = kNoPointer;
    Ref<Button> button;
  };
  template <class Fn>
  void walk(Fn&& visit);
  void pointerDown(int pointerId, Vec2 position, Vec2 delta);
  void pointerUp(int pointerId, Vec2 position);
  bool deliverDown(GameObject& hit, const PointerEvent& event, bool click);
  void typing();
  void navigate(bool wasEditing);
  void gatherSelectables();
  void drawSelection(Overlay& overlay, const GameObject& object, Rect r, float scale);

  World& _world;
  Input& _input;
  std::vector<Canvas*> _canvases;  ///< enabled canvases in enabling order
  std::vector<Canvas*> _drawOrder;  ///< reused by every walk
  std::vector<InputField*> _fields;  ///< reused by every input phase
  std::array<Hold, 12> _holds{};  ///< one per pointer that holds a button down
  Ref<InputField> _focused;
  Ref<GameObject> _selected;
  Vec2 _selectedAt{0};  ///< centre of the last selection, pixels: where navigation resumes after a drop
  bool _hadSelection = false;
  std::vector<GameObject*> _selectables;  ///< the topmost canvas's, reused by every navigation key
  std::vector<Rect> _selectableRects;
};

}  // namespace lb
