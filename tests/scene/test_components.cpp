#include "test_components.hpp"

namespace lb::scene_test {

// Spelled out: the describe macros' parameter names clash with ValueKind's enumerators.
const ValueType& describe(TypeTag<Mood>) {
  static const ValueType type = [] {
    ValueType t{ValueKind::Enum, "Mood"};
    t.copy = &detail::copyValue<Mood>;
    t.enumValues = {{"Calm", 0}, {"Angry", 2}};
    t.getEnum = [](const void* v) { return static_cast<int>(*static_cast<const Mood*>(v)); };
    t.setEnum = [](void* v, int i) { *static_cast<Mood*>(v) = static_cast<Mood>(i); };
    return t;
  }();
  return type;
}

const ValueType& describe(TypeTag<Stride>) {
  static const ValueType type = [] {
    ValueType t{ValueKind::Record, "Stride"};
    t.copy = &detail::copyValue<Stride>;
    FieldListBuilder<Stride>(t.fields)
        .field("Speed", &Stride::Speed)
        .field("Steps", &Stride::Steps)
        .field("Axis", &Stride::Axis);
    return t;
  }();
  return type;
}

const ValueType& describe(TypeTag<Waypoint>) {
  static const ValueType type = [] {
    ValueType t{ValueKind::Record, "Waypoint"};
    t.copy = &detail::copyValue<Waypoint>;
    FieldListBuilder<Waypoint>(t.fields)
        .field("Label", &Waypoint::Label)
        .field("Target", &Waypoint::Target)
        .field("Offset", &Waypoint::Offset);
    return t;
  }();
  return type;
}

LB_REGISTER_COMPONENT(Marker) { type.field("Value", &Marker::Value); }

LB_REGISTER_COMPONENT(Walker) {
  type.field("Flag", &Walker::Flag)
      .field("Count", &Walker::Count)
      .field("Angle", &Walker::Angle)
      .field("Title", &Walker::Title)
      .field("Size", &Walker::Size)
      .field("Offset", &Walker::Offset)
      .field("Tint", &Walker::Tint)
      .field("Facing", &Walker::Facing)
      .field("Temper", &Walker::Temper)
      .field("Walk", &Walker::Walk)
      .field("Route", &Walker::Route)
      .field("Weights", &Walker::Weights)
      .field("Friend", &Walker::Friend)
      .field("Buddy", &Walker::Buddy)
      .field("Sound", &Walker::Sound)
      .field("Spawn", &Walker::Spawn);
  type.state("_sawFriend", &Walker::_sawFriend).state("_awakeOrder", &Walker::_awakeOrder);
}

void Walker::Awake() {
  _sawFriend = Friend.get() != nullptr;
  _awakeOrder = ++awakes;
}

}  // namespace lb::scene_test
