#include "platform/ui/navigation.hpp"

#include "platform/input/input.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/style.hpp"
#include "platform/ui/ui_system.hpp"

#include <cmath>
#include <limits>

namespace lb {

namespace {

struct Arrow {
  KeyCode key;
  Vec2 direction;  ///< screen pixels, y up
};
const Arrow kArrows[] = {{Input::KeyFromName("Left"), {-1, 0}},
                         {Input::KeyFromName("Right"), {1, 0}},
                         {Input::KeyFromName("Up"), {0, 1}},
                         {Input::KeyFromName("Down"), {0, -1}}};
const KeyCode kSubmitKeys[] = {Input::KeyFromName("Return"), Input::KeyFromName("Keypad Enter")};
const KeyCode kSpace = Input::KeyFromName("Space");

// The selection ring, reference pixels: gold outside, a dark gap so it reads on the gold primary button too.
constexpr float kRingOuter = 7;
constexpr float kRingGap = 3;
constexpr Color kRingGapColor{0.06f, 0.07f, 0.10f, 1.0f};  // the panel colour, opaque

Rect grown(Rect r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

int nearestTo(std::span<const Rect> rects, Vec2 at) {
  int best = -1;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < rects.size(); ++i)
    if (float d = glm::length(rects[i].center() - at); d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  return best;
}

}  // namespace

bool IsSelectable(const GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  if (auto* button = object.GetComponent<Button>(); button && button->enabled())
    return button->interactable && button->navigable;
  auto* field = object.GetComponent<InputField>();
  return field && field->enabled() && field->interactable;
}

int NearestInDirection(std::span<const Rect> rects, Rect from, Vec2 direction) {
  // Elements that overlap `from` across the direction (in its beam: the same row or column) come first, then
  // the least distance along plus across. So Down from a wide button goes to the row just below it, and Left in
  // a row stays in the row rather than taking a nearer button below.
  Vec2 across{std::abs(direction.y), std::abs(direction.x)};
  auto extent = [&](const Rect& r) {  // the rect's span across the direction
    float lo = glm::dot(Vec2(r.x, r.y), across);
    return Vec2(lo, lo + glm::dot(Vec2(r.width, r.height), across));
  };
  Vec2 beam = extent(from);
  int best = -1;
  bool bestInBeam = false;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < rects.size(); ++i) {
    Vec2 offset = rects[i].center() - from.center();
    float along = glm::dot(offset, direction);
    if (along <= 1) continue;  // beside or behind; a pixel of slack for layout rounding
    Vec2 span = extent(rects[i]);
    bool inBeam = span.x < beam.y && span.y > beam.x;
    float distance = along + std::abs(glm::dot(offset, across));
    if ((inBeam && !bestInBeam) || (inBeam == bestInBeam && distance < bestDistance)) {
      best = static_cast<int>(i);
      bestInBeam = inBeam;
      bestDistance = distance;
    }
  }
  return best;
}

GameObject* UiSystem::selected() const {
  GameObject* object = _selected.get();
  return object && IsSelectable(*object) ? object : nullptr;
}

void UiSystem::navigate(bool wasEditing) {
  if (!selected()) _selected = nullptr;
  if (wasEditing || focused()) return;
  const Arrow* arrow = nullptr;
  for (const Arrow& a : kArrows)
    if (_input.GetKeyDown(a.key)) arrow = &a;
  KeyCode submitKey = _input.GetKeyDown(kSpace) ? kSpace : kNoKey;
  for (KeyCode key : kSubmitKeys)
    if (submitKey == kNoKey && _input.GetKeyDown(key)) submitKey = key;
  bool submit = submitKey != kNoKey;
  if (!arrow && !submit) return;

  gatherSelectables();
  if (_selectables.empty()) return;  // no menu on screen: the keys are the game's
  int current = -1;
  for (size_t i = 0; i < _selectables.size(); ++i)
    if (_selectables[i] == _selected.get()) current = static_cast<int>(i);
  if (arrow) {
    int next = current >= 0  ? NearestInDirection(_selectableRects, _selectableRects[current], arrow->direction)
               : _hadSelection ? nearestTo(_selectableRects, _selectedAt)
                               : 0;  // the first in tree order: a panel's primary button comes first
    if (next >= 0) {
      current = next;
      _selected = _selectables[next];
      _selectedAt = _selectableRects[next].center();
      _hadSelection = true;
    }
  }
  if (submit && current >= 0) {
    // The press is the menu's: a resumed level must not also jump on that Space.
    _input.Swallow(submitKey);
    GameObject& object = *_selectables[current];
    deliverDown(object, PointerEvent{kKeyboardPointer, _selectableRects[current].center(), Vec2(0), &object}, true);
  }
}

void UiSystem::drawSelection(Overlay& overlay, const GameObject& object, Rect r, float scale) {
  auto* image = object.GetComponent<Image>();
  if (image && image->enabled() && image->shape == ImageShape::Circle) {
    float radius = std::min(r.width, r.height) * 0.5f;
    overlay.circle(r.center(), radius + kRingOuter * scale, UiStyle::kAccent);
    overlay.circle(r.center(), radius + kRingGap * scale, kRingGapColor);
    return;
  }
  float corner = image ? image->cornerRadius * scale : 0;
  overlay.rect(grown(r, kRingOuter * scale), UiStyle::kAccent, corner + kRingOuter * scale);
  overlay.rect(grown(r, kRingGap * scale), kRingGapColor, corner + kRingGap * scale);
}

}  // namespace lb
