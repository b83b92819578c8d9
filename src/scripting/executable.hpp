#pragma once
// The base of the trigger components: a condition list and a command list. When the trigger's event happens,
// `Execute` tests the conditions once and, if they hold, runs the commands as a timed routine owned by the
// trigger. Every passing `Execute` starts a new, independent routine (a list that waits may overlap itself).
//
// Self object: the trigger's own object. Other object: whatever set it off (may be none).

#include "scripting/command_desc.hpp"
#include "scripting/condition_desc.hpp"

#include "platform/core/component.hpp"

#include <vector>

namespace lb {

class Executable : public Component {
 public:
  bool AnyCondition = false;  ///< false: every condition must hold; true: one is enough (none: always)
  std::vector<ConditionDesc> Conditions;
  std::vector<CommandDesc> Commands;

  /// Whether the conditions hold with this object as self and `target` (may be none) as other.
  bool IsValid(GameObject* target) const;
  /// If `IsValid` (target), starts the command list with `target` as other. Runs up to the first `Wait` at once.
  void Execute(GameObject* target);
  /// `--check`: reports each target that picks no object, or an object without what its command needs, as the
  /// game would resolve it (executable_check.cpp).
  void CheckReferences(DataCheck& check) const;
};

/// Registers the fields and the "Execute" operation every trigger shares; called from each trigger's registration.
template <class T>
void describeExecutable(ComponentTypeBuilder<T>& type) {
  type.field("AnyCondition", static_cast<bool T::*>(&Executable::AnyCondition));
  type.field("Conditions", static_cast<std::vector<ConditionDesc> T::*>(&Executable::Conditions));
  type.field("Commands", static_cast<std::vector<CommandDesc> T::*>(&Executable::Commands));
  type.template method<&Executable::Execute>("Execute");
  type.template check<&Executable::CheckReferences>();
}

}  // namespace lb
