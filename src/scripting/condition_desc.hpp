#pragma once
// One test of a trigger's condition list, as the level data holds it.

#include "characters/character_inventory.hpp"
#include "scripting/cycle.hpp"
#include "scripting/target_desc.hpp"

namespace lb {

enum class Condition : int32_t {
  IsEnabled = 0,       ///< per object: its own active flag is set
  IsDisabled = 1,      ///< per object: its own active flag is clear
  IsObject = 2,        ///< the other object is `Target.Object` (both none count as equal)
  HasTag = 3,          ///< the other object's tag is `Tag`
  HasInventory = 4,    ///< per object: its inventory contains `Item`
  IsInCycleState = 5,  ///< per object: its `Cycle` has the target `CycleState`
};
LB_DESCRIBE_ENUM(Condition, {{"IsEnabled", 0}, {"IsDisabled", 1}, {"IsObject", 2}, {"HasTag", 3},
                             {"HasInventory", 4}, {"IsInCycleState", 5}});

struct ConditionDesc {
  lb::Condition Condition = lb::Condition::IsEnabled;
  TargetDesc Target;  ///< the objects tested; `IsObject` reads only its `Object`; `HasTag` ignores it
  std::string Tag;    ///< for `HasTag`
  InventoryItem Item;  ///< for `HasInventory`
  lb::CycleTarget CycleState = lb::CycleTarget::Loop;  ///< for `IsInCycleState`
  bool Not = false;  ///< inverts every per-object result (and those of `IsObject` and `HasTag`)
};
LB_RECORD_TYPE(ConditionDesc);

}  // namespace lb
