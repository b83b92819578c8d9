#pragma once
// Pointer events of the screen UI: what a component implements to hear a press on its element.
//
//   class TouchJump : public Component, public PointerDownHandler {
//     LB_COMPONENT(TouchJump)
//    public:
//     void OnPointerDown(const PointerEvent& event) override;
//   };
//
// A press goes to the topmost element under the pointer that takes pointers (an Image or Text with
// `raycastTarget`), then up its parents to the first object with an enabled handler; every enabled handler on
// that object hears it.

#include "platform/core/handle.hpp"
#include "platform/math/math.hpp"

namespace lb {

class GameObject;

/// Pointer ids: a finger id (0, 1, ...), the mouse, a press made by scripted input or by the keyboard's
/// (or a gamepad's) click on the selected element.
inline constexpr int kMousePointer = -1;
inline constexpr int kScriptedPointer = -2;
inline constexpr int kKeyboardPointer = -3;
inline constexpr int kNoPointer = -10;

struct PointerEvent {
  int pointerId = kNoPointer;
  Vec2 position{0};  ///< pixels from the bottom-left
  Vec2 delta{0};     ///< the pointer's movement since the previous frame, pixels
  Ref<GameObject> hit;  ///< the element under the pointer (the handler may sit on one of its parents)
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  /// A pointer went down on this element in this frame's input phase (before any `Update`).
  virtual void OnPointerDown(const PointerEvent& event) = 0;
};

}  // namespace lb
