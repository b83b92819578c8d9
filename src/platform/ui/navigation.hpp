#pragma once
// Keyboard and gamepad navigation of the screen UI. The arrow keys (and so a gamepad's d-pad and stick, which
// press them) move a selection among the selectable elements of the topmost canvas that has any: active,
// interactable buttons that are `navigable`, and interactable input fields. Return, keypad Enter or Space press
// the selected one as a tap on its centre would; nothing of this runs while a field is being edited (Space is
// text there, Return ends the entry). Nothing is selected before the first arrow key, so pointer players see no
// change; the selection drops when its element is deactivated or a pointer goes down, and the next arrow key
// picks up at the element nearest to where it was. In-game HUD buttons are not `navigable`, so while a level is
// played no element is selectable and the arrows and Space are left to the hero.

#include "platform/core/game_object.hpp"
#include "platform/math/math.hpp"
#include "platform/render/overlay.hpp"

#include <span>

namespace lb {

/// Whether the arrow keys may select this object now (see above).
bool IsSelectable(const GameObject& object);
/// The index of the element to go to from `from` in `direction` (a unit axis; rects in pixels): among those whose
/// centre lies more than a pixel ahead, the ones in line with `from` (overlapping it across the direction) first,
/// then the least distance along plus across between centres; ties go to the earlier one. -1 when none is ahead.
int NearestInDirection(std::span<const Rect> rects, Rect from, Vec2 direction);

}  // namespace lb
