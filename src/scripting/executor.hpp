#pragma once
// The command interpreter: walks a command list in order, resolves each command's descriptors when it is
// reached, applies it to every resolved object (skipping those that lack what it needs) and pauses at `Wait`.
//
// A list runs as a timed routine owned by the trigger that started it: it stops when that component is destroyed
// or its object deactivated. A list that switches off its own trigger's object still finishes the commands up to
// its next `Wait` (they run in the same resumption), and ends there.

#include "scripting/command_desc.hpp"

#include "platform/core/routine.hpp"

#include <vector>

namespace lb {

namespace Executor {
/// Whether the command reads its `Object` descriptor (false for Sound, Zoom and Wait).
bool HasObjects(Command command);
/// Whether the command reads its `Target` descriptor (Attack, MoveTo and SetParent).
bool HasTargets(Command command);
/// A routine, not yet started, that runs `commands` for the trigger object `self` set off by `other` (either may be
/// none). Start it on the component that holds `commands`: the list is read in place (a routine stops with its
/// owner, so the list outlives it), and an edit of it while the routine waits is seen from the next command on.
Routine Run(GameObject* self, GameObject* other, const std::vector<CommandDesc>& commands);
}  // namespace Executor

}  // namespace lb
