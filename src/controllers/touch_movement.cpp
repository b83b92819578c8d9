/*
 * Turns the drag of one pointer into a direction of −1, 0 or +1 per axis and writes it to the
 * `PlayerController`. A press starts either in `OnPointerDown` or in `process`; `_isPressed` and
 * `_touchId` carry it to the next `Update`, which must find the same pointer again or the press
 * ends. The stick turns active only once the pointer moves, and from then on the direction is
 * measured from `_center`, which trails the pointer.
 */
#include "controllers/touch_movement.hpp"

#include "controllers/player_controller.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/render/screen.hpp"
#include "platform/ui/ui_system.hpp"

namespace lb {

namespace {
constexpr float kStartMovement = 1;  // pixels a pointer must move in one frame before the stick reads a direction

void moveKeepingDepth(GameObject* object, Vec2 pixel) {
  if (!object) return;
  Transform& t = object->transform();
  t.setPosition(Vec3(pixel.x, pixel.y, t.position().z));
}
}  // namespace

LB_REGISTER_COMPONENT(TouchMovement) {
  type.field("Controller", &TouchMovement::Controller);
  type.field("Control", &TouchMovement::Control);
  type.field("Selection", &TouchMovement::Selection);
  type.field("Center", &TouchMovement::Center);
  type.field("ScreenAreaSize", &TouchMovement::ScreenAreaSize);
  type.field("CenterDistance", &TouchMovement::CenterDistance);
  type.field("CancelDistance", &TouchMovement::CancelDistance);
  type.state("_delta", &TouchMovement::_delta);
  type.state("_center", &TouchMovement::_center);
  type.state("_isPressed", &TouchMovement::_isPressed);
  type.state("_isActive", &TouchMovement::_isActive);
  type.state("_pixel", &TouchMovement::_pixel);
  type.state("_touchId", &TouchMovement::_touchId);
  type.state("_previousMousePosition", &TouchMovement::_previousMousePosition);
  type.state("_previousMouseDown", &TouchMovement::_previousMouseDown);
}

Vec2 TouchMovement::homePosition() const {
  Vec3 p = transform().position();
  return Vec2(p.x, p.y);
}

void TouchMovement::Update() {
  const bool wasPressed = _isPressed;
  // Cleared every frame and set again by `process`, so a lifted pointer ends the press without a
  // release event.
  _isPressed = false;
  // Between presses the centre returns home; during one it keeps the place it was dragged to.
  if (!wasPressed) _center = homePosition();

  Input& input = world().service<Input>();
  const Vec2 mouse = input.mousePosition();
  const Vec2 mouseDelta = mouse - _previousMousePosition;
  // Stored on every frame, pressed or not, so the delta of a new press covers one frame and not
  // all the travel since the last press.
  _previousMousePosition = mouse;
  const bool mouseWasDown = _previousMouseDown;
  _previousMouseDown = input.GetMouseButton(0);

  // Only the first pointer that continues or may begin the stick is looked at; a second finger never takes over.
  int tracking = kNoPointer;
  if (input.isMobilePlatform()) {
    for (const Touch& touch : input.touches()) {
      if (process(touch.fingerId, touch.position, touch.deltaPosition, wasPressed,
                  touch.phase == TouchPhase::Began)) {
        tracking = touch.fingerId;
        break;
      }
    }
  } else if (input.GetMouseButton(0)) {
    if (process(kMousePointer, mouse, mouseDelta, wasPressed, !mouseWasDown)) tracking = kMousePointer;
  }
  _touchId = tracking;

  if (!_isPressed) {
    _delta = Vec2(0);
    _isActive = false;
    showIdle();
  } else if (_isActive) {
    showActive();
  } else {
    showIdle();
  }

  if (PlayerController* controller = Controller.get()) {
    // The components are −1, 0 or +1, so the squared length is 0, 1 or 2 and this only tells a
    // direction from none.
    if (glm::dot(_delta, _delta) > kEpsilon) {
      controller->HasMovement = true;
      controller->Movement = _delta;
    } else {
      controller->HasMovement = false;  // the last direction stays in Movement
    }
  }
}

// Markers are shown before they are moved: a marker's first layout, when it wakes, places it at home.
void TouchMovement::showActive() {
  moveKeepingDepth(Control.get(), _pixel);
  if (GameObject* selection = Selection.get()) {
    selection->SetActive(true);
    moveKeepingDepth(selection, _pixel);
  }
  if (GameObject* center = Center.get()) {
    center->SetActive(true);
    moveKeepingDepth(center, _center);
  }
}

void TouchMovement::showIdle() {
  if (GameObject* control = Control.get()) control->transform().setPosition(transform().position());
  if (GameObject* selection = Selection.get()) selection->SetActive(false);
  if (GameObject* center = Center.get()) center->SetActive(false);
}

// Returns whether this pointer holds the stick this frame. A pointer that rests after touching
// down keeps the press without activating it, so the markers stay idle.
bool TouchMovement::process(int id, Vec2 pixel, Vec2 delta, bool wasPressed, bool canBegin) {
  const bool continuing = wasPressed && id == _touchId;
  UiSystem& ui = world().service<UiSystem>();
  const bool overUi = id < 0 ? ui.IsMouseOverUI() : ui.IsPointerOverUI(id);
  // The UI test applies only to a beginning, so a drag already under way may pass over other
  // elements.
  const bool beginning = canBegin && !wasPressed && !overUi && isInside(pixel);
  if (!continuing && !beginning) return false;

  if (_isActive) {
    processPixel(pixel);
  } else if (glm::length(delta) > kStartMovement) {
    _pixel = pixel;
    // The first reading uses this frame's travel, not the offset from the centre, so touching down
    // away from the centre gives no direction by itself. Travel within the dead zone still
    // activates the stick, with direction 0.
    setDelta(delta);
    _isPressed = _isActive = true;
  } else {
    _isPressed = true;
  }
  return true;
}

// The strip lies on the side of the screen where the stick rests. With width 1000 and
// `ScreenAreaSize` 0.3, a stick at x 200 accepts x up to 300, and one at x 800 accepts x from 700.
bool TouchMovement::isInside(Vec2 pixel) const {
  const float width = static_cast<float>(Screen::width());
  const float strip = ScreenAreaSize * width;
  if (homePosition().x < 0.5f * width) return pixel.x <= strip;
  return pixel.x >= width - strip;
}

void TouchMovement::processPixel(Vec2 pixel) {
  _pixel = pixel;
  setDelta(pixel - _center);
  _isPressed = _isActive = true;
}

// Both distances are fractions of the screen height, so the feel does not depend on resolution.
// `quantise` also changes `d` itself, so it must run before the centre is moved below.
void TouchMovement::setDelta(Vec2 d) {
  const float screenHeight = static_cast<float>(Screen::height());
  const float cancel = CancelDistance * screenHeight;
  auto quantise = [cancel](float& axis) {
    if (axis < -cancel) return -1.0f;
    if (axis > cancel) return 1.0f;
    axis = 0;  // inside the dead zone the axis does not drag the centre either
    return 0.0f;
  };
  const float x = quantise(d.x);
  const float y = quantise(d.y);
  _delta = Vec2(x, y);

  const float reach = CenterDistance * screenHeight;
  // Keeps the centre within `reach` of the pointer. With a reach of 100 and `d` (150, 0), the
  // centre ends 100 left of the pointer, so with a dead zone of 20 reversing takes just over 120
  // pixels however far the drag went. The length test also keeps a zero vector from `normalize`
  // while `CenterDistance` is not negative.
  if (glm::length(d) > reach) _center = _pixel - glm::normalize(d) * reach;
}

// Starts a press from a UI event. Recording the pointer's id lets `process` treat it as
// continuing, which skips the UI test that would refuse a press made on the stick's own element.
void TouchMovement::OnPointerDown(const PointerEvent& event) {
  if (_isPressed) return;
  if (!isInside(event.position)) return;
  _isPressed = true;
  _isActive = false;
  _touchId = event.pointerId;
  if (glm::length(event.delta) > kStartMovement) {
    _pixel = event.position;
    setDelta(event.delta);
    _isPressed = _isActive = true;
  }
}

}  // namespace lb
