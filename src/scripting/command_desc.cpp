/*
 * Binds the command record's members to the names used in level data. Every command kind shares
 * this one flat record, so a command carries fields it does not read, and a renamed string here no
 * longer matches existing data.
 */
#include "scripting/command_desc.hpp"

namespace lb {

LB_DESCRIBE_RECORD(CommandDesc, r) {
  r.field("Command", &CommandDesc::Command);
  r.field("Object", &CommandDesc::Object);
  r.field("Target", &CommandDesc::Target);
  r.field("Clip", &CommandDesc::Clip, "sound");
  r.field("Name", &CommandDesc::Name);
  r.field("Float", &CommandDesc::Float);
  r.field("IntegerOrLayer", &CommandDesc::IntegerOrLayer);
  r.field("Bool", &CommandDesc::Bool);
  r.field("Vector", &CommandDesc::Vector);
  r.field("CycleTarget", &CommandDesc::CycleTarget);
  r.field("ZoomTarget", &CommandDesc::ZoomTarget);
  r.field("ZoomSpeed", &CommandDesc::ZoomSpeed);
  r.field("ZoomParametersInitialized", &CommandDesc::ZoomParametersInitialized);
  r.field("Item", &CommandDesc::Item);
  r.field("Duration", &CommandDesc::Duration);
}

}  // namespace lb
