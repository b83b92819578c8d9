/*
 * Registers the scene tests' records and components under the field names that data files use. Two
 * methods do work of their own: Walker's Awake notes whether its Friend was ready and in which
 * order it woke, and Judge's CheckReferences turns bad values into errors and adds one warning.
 */
#include "test_components.hpp"

namespace lb::scene_test {

LB_DESCRIBE_RECORD(Stride, r) { r.field("Speed", &Stride::Speed).field("Steps", &Stride::Steps).field("Axis", &Stride::Axis); }

LB_DESCRIBE_RECORD(Waypoint, r) {
  r.field("Label", &Waypoint::Label).field("Target", &Waypoint::Target).field("Offset", &Waypoint::Offset);
}

LB_REGISTER_COMPONENT(Marker) { type.field("Value", &Marker::Value); }

LB_REGISTER_COMPONENT(Rider) { type.needs({"Marker", "Walker"}); }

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

LB_REGISTER_COMPONENT(Judge) {
  type.field("Walk", &Judge::Walk).field("Route", &Judge::Route).single();
  type.check<&Judge::CheckReferences>();
}

void Judge::CheckReferences(DataCheck& check) const {
  if (Walk.Speed < 0) check.error("Walk/Speed", "a negative speed");
  // Paths count from 0 like the array itself: a missing target in the second waypoint is reported
  // at Route/1/Target.
  for (size_t i = 0; i < Route.size(); ++i)
    if (!Route[i].Target) check.error("Route/" + std::to_string(i) + "/Target", "names no object");
  // Given on every call, errors or not, so a test can read from it what the check was shown.
  check.warning("", "shown " + std::to_string(check.sceneObjects().size()) + " objects" +
                        (check.wholeScene() ? " of the whole scene" : ""));
}

void Walker::Awake() {
  _sawFriend = Friend.get() != nullptr;
  // Counting up first gives the first Walker 1, so 0 still means it has not woken. The counter is
  // static, shared by all Walkers.
  _awakeOrder = ++awakes;
}

}  // namespace lb::scene_test
