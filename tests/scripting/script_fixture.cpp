/*
 * Registers the probe's handlers under their message names, and runs command lists by executing an
 * OnEnter trigger directly, without any collider entering it.
 */
#include "script_fixture.hpp"

#include "scripting/on_enter.hpp"

namespace lb::test {

LB_REGISTER_COMPONENT(MessageProbe) {
  type.method<&MessageProbe::Die>("Die");
  type.method<&MessageProbe::Ping>("Ping");
  type.method<&MessageProbe::OnFinishMove>("OnFinishMove");
}

Executable* ScriptScene::run(std::vector<CommandDesc> commands, GameObject* other) {
  Executable* t = trigger<OnEnter>("Trigger", std::move(commands));
  t->Execute(other);
  return t;
}

}  // namespace lb::test
