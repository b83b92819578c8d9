#pragma once
// The on-screen stick: a screen-space UI element that turns a touch (or a mouse drag) that starts in its strip of
// the screen into a quantised direction (each axis −1, 0 or +1) around a floating centre, and hands it to a
// `PlayerController`. Its own position (in screen pixels, under a canvas) is the stick's home.
//
// States: idle (knob at home, markers hidden), held (a pointer holds it but has not moved yet), active (the knob
// and the selection marker follow the finger, the centre marker shows the floating centre).

#include "platform/core/component.hpp"
#include "platform/math/math.hpp"
#include "platform/ui/pointer.hpp"

namespace lb {

class PlayerController;

class TouchMovement : public Component, public PointerDownHandler {
  LB_COMPONENT(TouchMovement)
 public:
  Ref<PlayerController> Controller;  ///< receives the direction; none: nobody does
  Ref<GameObject> Control;           ///< the knob: follows the finger while active, rests at home otherwise
  Ref<GameObject> Selection;         ///< marker at the finger while active
  Ref<GameObject> Center;            ///< marker at the floating centre while active
  float ScreenAreaSize = 0.5f;       ///< width of the strip a touch may start in, fraction of the screen width
  float CenterDistance = 0.1f;       ///< farthest the centre lies from the finger, fraction of the screen height
  float CancelDistance = 0.05f;      ///< dead zone of each axis, fraction of the screen height

  /// The quantised direction of this frame: each component −1, 0 or +1.
  Vec2 Delta() const { return _delta; }

  /// A press on the stick's own element: starts holding it when inside the strip and not already held.
  void OnPointerDown(const PointerEvent& event) override;

 protected:
  void Update() override;

 private:
  Vec2 homePosition() const;
  bool process(int id, Vec2 pixel, Vec2 delta, bool wasPressed, bool canBegin);
  bool isInside(Vec2 pixel) const;
  void processPixel(Vec2 pixel);
  void setDelta(Vec2 d);
  void showActive();
  void showIdle();

  Vec2 _delta{0};
  Vec2 _center{0};
  bool _isPressed = false;
  bool _isActive = false;
  Vec2 _pixel{0};
  int _touchId = 0;
  Vec2 _previousMousePosition{0};
  bool _previousMouseDown = false;
};

}  // namespace lb
