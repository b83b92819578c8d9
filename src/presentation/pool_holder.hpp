#pragma once
// The object a pool keeps its idle copies under: inactive, so the copies below it sleep; hidden, so no find or
// dump meets them; it survives scene loads.

#include "platform/core/handle.hpp"
#include "platform/core/world.hpp"

namespace lb {

/// The holder `holder` names, made (and remembered in `holder`) under `name` when there is none yet.
GameObject& PoolHolder(World& world, Ref<GameObject>& holder, const char* name);

}  // namespace lb
