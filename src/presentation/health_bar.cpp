/*
 * Copies a target's health fraction and name into separate UI parts each frame, then shows or
 * hides those parts together. `Value` links the two halves: it is refreshed from the target when
 * possible, and both the fill and the visibility test read it.
 */
#include "presentation/health_bar.hpp"

#include "characters/character_health.hpp"
#include "characters/character_name.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace lb {

LB_REGISTER_COMPONENT(HealthBar) {
  type.field("Target", &HealthBar::Target);
  type.field("Value", &HealthBar::Value);
  type.field("HideWhenDead", &HealthBar::HideWhenDead);
  type.field("HideWhenNone", &HealthBar::HideWhenNone);
  type.field("BackgroundRect", &HealthBar::BackgroundRect);
  type.field("FillRect", &HealthBar::FillRect);
  type.field("Name", &HealthBar::Name);
}

void HealthBar::LateUpdate() {
  GameObject* target = Target.get();
  if (target) {
    // 30 health of 120 gives 0.25, so the fill's right anchor lands at a quarter. Without a target
    // or its health component, `Value` keeps its last number.
    if (auto* health = target->GetComponent<CharacterHealth>()) Value = health->Health / health->MaxHealth;
    if (Text* label = Name.get()) {
      const auto* name = target->GetComponent<CharacterName>();
      const std::string& shown = name ? name->Name : target->name();
      if (label->text != shown) label->text = shown;
    }
  }
  if (RectTransform* fill = FillRect.get()) fill->anchorMax = Vec2(Value, 1);

  // With the default flags, a missing target hides nothing by itself: the parts stay while `Value`
  // is above `kEpsilon`.
  const bool visible = (!HideWhenDead || Value > kEpsilon) && (!HideWhenNone || target);
  for (Component* part : {static_cast<Component*>(FillRect.get()), static_cast<Component*>(BackgroundRect.get()),
                          static_cast<Component*>(Name.get())})
    if (part) part->gameObject().SetActive(visible);
}

}  // namespace lb
