#include "scripting/executable.hpp"

#include "motor/character_motor.hpp"
#include "platform/core/log.hpp"
#include "scripting/executor.hpp"
#include "scripting/validator.hpp"

namespace lb {

namespace {
// The motor's action query asks the zone's own conditions, with the character as the other object.
bool actionConditionsHold(Component& action, GameObject& character) {
  const auto* zone = dynamic_cast<const Executable*>(&action);
  return !zone || zone->IsValid(&character);
}
const bool kActionConditionsInstalled = (CharacterMotor::ActionConditionsHold = &actionConditionsHold, true);

// Lists that set off triggers run them inline; a list that sets off its own trigger (an `OnDeath` sending "Die"
// to itself) would never end. Deeper chains than this are refused.
constexpr int kMaxNestedLists = 16;
int s_nestedLists = 0;
}  // namespace

bool Executable::IsValid(GameObject* target) const {
  return Validator::Validate(&gameObject(), target, Conditions, AnyCondition);
}

void Executable::Execute(GameObject* target) {
  if (!IsValid(target)) return;
  if (s_nestedLists >= kMaxNestedLists) {
    Log::Error("\"" + gameObject().name() + "\": " + componentType().name + " not run: its commands set off " +
               std::to_string(kMaxNestedLists) + " triggers inside each other (a trigger that sets itself off?)");
    return;
  }
  ++s_nestedLists;
  StartCoroutine(Executor::Run(&gameObject(), target, Commands));
  --s_nestedLists;
}

}  // namespace lb
