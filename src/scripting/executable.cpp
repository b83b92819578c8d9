#include "scripting/executable.hpp"

#include "motor/character_motor.hpp"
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
}  // namespace

bool Executable::IsValid(GameObject* target) const {
  return Validator::Validate(&gameObject(), target, Conditions, AnyCondition);
}

void Executable::Execute(GameObject* target) {
  if (IsValid(target)) StartCoroutine(Executor::Run(&gameObject(), target, Commands));
}

}  // namespace lb
