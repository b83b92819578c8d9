/*
 * Validate folds the results of holds, which either compares the other object directly or resolves
 * the descriptor and runs passes on each object found. The resolved list is one shared vector,
 * overwritten by the next condition that needs it, so its contents must not be relied on after the
 * test.
 */
#include "scripting/validator.hpp"

namespace lb {

namespace {

// The action button asks every frame: one list kept between calls, with room made with the program.
std::vector<GameObject*> s_objects = [] {
  std::vector<GameObject*> list;
  list.reserve(16);
  return list;
}();

bool passes(const ConditionDesc& c, const GameObject& o) {
  switch (c.Condition) {
    case Condition::IsEnabled: return o.activeSelf();
    case Condition::IsDisabled: return !o.activeSelf();
    case Condition::HasInventory: {
      const auto* inventory = o.GetComponent<CharacterInventory>();
      return inventory && inventory->Contains(c.Item);
    }
    case Condition::IsInCycleState: {
      const auto* cycle = o.GetComponent<Cycle>();
      return cycle && cycle->Target == c.CycleState;
    }
    default: return false;
  }
}

bool holds(const ConditionDesc& c, GameObject* self, GameObject* other) {
  switch (c.Condition) {
    // Two nulls count as equal: with no Object and no other, this holds unless Not is set.
    case Condition::IsObject: return (c.Target.Object.get() == other) != c.Not;
    case Condition::HasTag: return (other && other->tag() == c.Tag) != c.Not;
    case Condition::IsEnabled:
    case Condition::IsDisabled:
    case Condition::HasInventory:
    case Condition::IsInCycleState: {
      std::vector<GameObject*>& objects = s_objects;
      const Ref<GameObject> actors[] = {other};
      c.Target.Get(self, other, actors, objects);
      // An empty list fails even when Not is set.
      if (objects.empty()) return false;
      // Not applies to each object, so if one of two has the item, the condition fails with or
      // without Not.
      for (const GameObject* o : objects)
        if (passes(c, *o) == c.Not) return false;
      return true;
    }
    default: return false;
  }
}

}  // namespace

bool Validator::Validate(GameObject* self, GameObject* other, std::span<const ConditionDesc> conditions, bool any) {
  // Starts true only for an empty list; otherwise one condition has to hold.
  bool result = conditions.empty();
  for (const ConditionDesc& c : conditions) {
    const bool valid = holds(c, self, other);
    result = result || valid;
    if (!valid && !any) return false;
  }
  return result;
}

}  // namespace lb
