/*
 * Forwards a component's requests to its object or that object's world; the only state changed
 * here is the enabled flag. The calls go through `_owner`, which is null until the object attaches
 * the component.
 */
#include "platform/core/component.hpp"

#include "platform/core/world.hpp"

namespace lb {

Transform& Component::transform() const { return _owner->transform(); }
World& Component::world() const { return _owner->world(); }
const Time& Component::time() const { return _owner->world().time(); }

void Component::setEnabled(bool enabled) {
  // Setting the same value again stops here, so the world hears only of real changes.
  if (_enabled == enabled) return;
  _enabled = enabled;
  _owner->world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return _enabled && _owner->activeInHierarchy(); }

RoutineId Component::StartCoroutine(Routine routine) { return world().StartRoutine(*this, std::move(routine)); }
void Component::StopCoroutine(RoutineId id) { world().StopRoutine(id); }
void Component::StopAllCoroutines() { world().StopRoutines(*this); }
void Component::Invoke(std::string_view name, float delay) { world().Invoke(*this, name, delay); }
void Component::CancelInvoke() { world().CancelInvokes(*this); }

}  // namespace lb
