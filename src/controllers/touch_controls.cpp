/*
 * Scales and fades every control below this object from values recorded once in `Awake`. `Update`
 * compares the settings version and the visibility with what was last applied and calls `apply`
 * only on a change. Since `apply` multiplies the recorded originals and not the current values,
 * repeated changes do not accumulate.
 */
#include "controllers/touch_controls.hpp"

#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/services/player_settings.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

#include <algorithm>

namespace lb {

LB_REGISTER_COMPONENT(TouchControls) { type.state("_shown", &TouchControls::_shown); }

void TouchControls::Awake() {
  std::vector<std::pair<Transform*, int>> stack;  // (transform, depth below this object)
  // The walk starts at the children, so this object's own image or text is left alone.
  for (size_t i = 0; i < transform().childCount(); ++i) stack.emplace_back(transform().GetChild(i), 1);
  while (!stack.empty()) {
    auto [t, depth] = stack.back();
    stack.pop_back();
    for (size_t i = 0; i < t->childCount(); ++i) stack.emplace_back(t->GetChild(i), depth + 1);
    GameObject& o = t->gameObject();
    if (auto* rect = o.GetComponent<RectTransform>())
      _sized.push_back({Ref<RectTransform>(rect), rect->sizeDelta, rect->anchoredPosition, depth == 1});
    if (auto* image = o.GetComponent<Image>())
      _faded.push_back({Ref<Image>(image), {}, image->color.a, image->raycastTarget, 0});
    if (auto* text = o.GetComponent<Text>())
      _faded.push_back({{}, Ref<Text>(text), text->color.a, text->outline, text->fontSize});
  }
}

void TouchControls::Update() {
  const PlayerSettings& settings = world().service<PlayerSettings>();
  const Input& input = world().service<Input>();
  auto mode = static_cast<TouchMode>(settings.get(Setting::TouchControls));
  bool shown = mode == TouchMode::Always ||
               (mode == TouchMode::Auto && (input.isMobilePlatform() || input.touchSeen()));
  if (shown == _shown && settings.version() == _applied) return;
  _shown = shown;
  _applied = settings.version();
  // Hiding only sets the opacity to 0; whether touches are taken depends on the mode alone.
  apply(settings.fraction(Setting::TouchSize), shown ? settings.fraction(Setting::TouchOpacity) : 0.0f,
        mode != TouchMode::Never);
}

void TouchControls::apply(float scale, float alpha, bool takesPointers) {
  // The floor keeps a zero or negative scale from collapsing or mirroring the controls.
  scale = std::max(scale, 0.01f);
  for (const Sized& s : _sized)
    if (RectTransform* rect = s.rect.get()) {
      rect->sizeDelta = s.size * scale;
      // At scale 1.5 a direct child at (100, 80) moves to (150, 120), while its own children are
      // resized without being moved.
      if (s.moves) rect->anchoredPosition = s.position * scale;
    }
  for (const Faded& f : _faded) {
    if (Image* image = f.image.get()) {
      image->color.a = f.alpha * alpha;
      image->raycastTarget = f.flag && takesPointers;
    }
    if (Text* text = f.text.get()) {
      text->color.a = f.alpha * alpha;
      text->outline = f.flag && alpha > 0;
      text->fontSize = f.fontSize * scale;
    }
  }
}

}  // namespace lb
