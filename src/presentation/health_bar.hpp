#pragma once
// One character's health as a bar of the screen UI: a background, a fill whose right edge sits at the health
// fraction, and a name label. The enemy display clones these; a bar placed in a scene can show the hero.

#include "platform/core/component.hpp"

namespace lb {

class RectTransform;
class Text;

class HealthBar : public Component {
  LB_COMPONENT(HealthBar)
 public:
  Ref<GameObject> Target;              ///< the character shown
  float Value = 1;                     ///< shown health fraction; not clamped (above 1 overfills)
  bool HideWhenDead = true;            ///< hide the parts while `Value` is not above zero
  bool HideWhenNone = false;           ///< hide the parts while there is no target
  Ref<RectTransform> BackgroundRect;
  Ref<RectTransform> FillRect;
  Ref<lb::Text> Name;                  ///< the character's name label

 protected:
  void LateUpdate() override;
};

}  // namespace lb
