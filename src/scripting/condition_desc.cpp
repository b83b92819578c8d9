/*
 * Binds the condition record's members to their data names; every kind of test shares this one
 * record.
 */
#include "scripting/condition_desc.hpp"

namespace lb {

LB_DESCRIBE_RECORD(ConditionDesc, r) {
  r.field("Condition", &ConditionDesc::Condition);
  r.field("Target", &ConditionDesc::Target);
  r.field("Tag", &ConditionDesc::Tag);
  r.field("Item", &ConditionDesc::Item);
  r.field("CycleState", &ConditionDesc::CycleState);
  r.field("Not", &ConditionDesc::Not);
}

}  // namespace lb
