#pragma once
// One command of a trigger's command list, as the level data holds it. Each command reads only some fields
// (listed beside `Command`); `Object` and `Target` are resolved when the command is reached.

#include "characters/character_inventory.hpp"
#include "scripting/cycle.hpp"
#include "scripting/target_desc.hpp"

namespace lb {

enum class Command : int32_t {
  Destroy = 0,             ///< objects; `Float` seconds later
  Enable = 1,              ///< objects
  Disable = 2,             ///< objects
  Sound = 3,               ///< `Clip`; `Bool`: at the listener instead of at the self object
  Attack = 4,              ///< objects (enemies) on the first target
  CalmDown = 5,            ///< objects (enemies)
  Zoom = 6,                ///< `ZoomTarget`, `ZoomSpeed`
  Cycle = 7,               ///< objects; `CycleTarget`
  CycleTargetToggle = 8,   ///< objects
  AnimatorBool = 9,        ///< objects; `Name`, `Bool`
  AnimatorFloat = 10,      ///< objects; `Name`, `Float`
  AnimatorInteger = 11,    ///< objects; `Name`, `IntegerOrLayer` (set as a float parameter)
  AnimatorTrigger = 12,    ///< objects; `Name`
  AnimatorState = 13,      ///< objects; `Name`, layer `IntegerOrLayer`
  AnimatorStart = 14,      ///< objects
  AnimatorStop = 15,       ///< objects
  AddInventory = 16,       ///< objects; `Item`
  RemoveInventory = 17,    ///< objects; `Item`
  MoveTo = 18,             ///< objects towards the first target; speed `Float`
  Scale = 19,              ///< objects; `Vector`, speed `Float`
  Clone = 20,              ///< objects; the clones become the actors
  SetParent = 21,          ///< objects under the first target (or the scene root)
  Health = 22,             ///< objects; `Float` heals (negative hurts)
  SpeedUp = 23,            ///< objects; factor `Float` for `Duration` seconds
  Wait = 24,               ///< `Float` seconds of game time
  Custom = 25,             ///< objects; message `Name`, a receiver required
};
LB_DESCRIBE_ENUM(Command, {{"Destroy", 0},           {"Enable", 1},           {"Disable", 2},
                           {"Sound", 3},             {"Attack", 4},           {"CalmDown", 5},
                           {"Zoom", 6},              {"Cycle", 7},            {"CycleTargetToggle", 8},
                           {"AnimatorBool", 9},      {"AnimatorFloat", 10},   {"AnimatorInteger", 11},
                           {"AnimatorTrigger", 12},  {"AnimatorState", 13},   {"AnimatorStart", 14},
                           {"AnimatorStop", 15},     {"AddInventory", 16},    {"RemoveInventory", 17},
                           {"MoveTo", 18},           {"Scale", 19},           {"Clone", 20},
                           {"SetParent", 21},        {"Health", 22},          {"SpeedUp", 23},
                           {"Wait", 24},             {"Custom", 25}});

struct CommandDesc {
  lb::Command Command = lb::Command::Destroy;
  TargetDesc Object;  ///< what the command acts on
  TargetDesc Target;  ///< second party of Attack, MoveTo, SetParent (its first object only)
  AssetPath Clip;     ///< sound of Sound
  std::string Name;   ///< animator parameter or state; message of Custom
  float Float = 0;
  int IntegerOrLayer = 0;
  bool Bool = false;
  Vec3 Vector{0};
  lb::CycleTarget CycleTarget = lb::CycleTarget::Loop;
  float ZoomTarget = 0;
  float ZoomSpeed = 0;
  bool ZoomParametersInitialized = false;  ///< level tools' bookkeeping; not read in play
  InventoryItem Item;
  float Duration = 0;  ///< seconds of SpeedUp
};
LB_RECORD_TYPE(CommandDesc);

}  // namespace lb
