#pragma once
// Marks the scene's UI event handling. Pointer events, presses and text entry are run by `UiSystem` whether or
// not a scene carries one; scenes keep it so their UI reads as complete to designers.

#include "platform/core/component.hpp"

namespace lb {

class EventSystem : public Component {
  LB_COMPONENT(EventSystem)
};

}  // namespace lb
