/*
 * Turns a button's text bindings into calls on components. Both Click and CheckBindings go through
 * resolve, so the check at Start reports the same problems a press would. Nothing is cached: each
 * press looks up the target, component and operation afresh, and so follows changes made since the
 * last one.
 */
#include "platform/ui/button.hpp"

#include "platform/core/log.hpp"

namespace lb {

LB_DESCRIBE_RECORD(ButtonBinding, r) {
  r.field("target", &ButtonBinding::target);
  r.field("method", &ButtonBinding::method);
}

LB_REGISTER_COMPONENT(Button) {
  type.field("interactable", &Button::interactable);
  type.field("navigable", &Button::navigable);
  type.field("onClick", &Button::onClick);
  type.state("_pressedBy", &Button::_pressedBy);
  type.method<&Button::Click>("Click");
}

namespace {

// Either `component` and `method` are both set, or `component` is null and `problem` says why.
struct Resolved {
  Component* component = nullptr;
  const MethodInfo* method = nullptr;
  std::string problem;
};

Resolved resolve(const ButtonBinding& b) {
  Resolved r;
  // Splits at the first dot: "Menu.Play" has it at 4, giving "Menu" and "Play". A missing dot, or
  // one with nothing before or after it, is rejected.
  size_t dot = b.method.find('.');
  GameObject* target = b.target.get();
  if (!target) {
    r.problem = "has no target object (missing or destroyed)";
  } else if (dot == std::string::npos || dot == 0 || dot + 1 == b.method.size()) {
    r.problem = "names \"" + b.method + "\", which is not \"Component.Operation\"";
  } else {
    std::string_view typeName = std::string_view(b.method).substr(0, dot);
    std::string_view operation = std::string_view(b.method).substr(dot + 1);
    r.component = target->GetComponentByName(typeName);
    if (!r.component) {
      r.problem = "calls \"" + b.method + "\" but \"" + target->name() + "\" has no " + std::string(typeName) +
                  " component";
    } else if (!(r.method = r.component->componentType().findMethod(operation))) {
      r.problem = "calls \"" + b.method + "\" but " + std::string(typeName) + " has no operation \"" +
                  std::string(operation) + "\"";
      // Callers test only `component`, so it must be null when the operation is unknown.
      r.component = nullptr;
    }
  }
  return r;
}

std::string describe(const Button& button, size_t index, const std::string& problem) {
  return "button \"" + ObjectPath(button.gameObject()) + "\": onClick[" + std::to_string(index) + "] " +
         problem;
}

}  // namespace

void Button::Click() {
  // Index by position: a bound operation may change this list.
  for (size_t i = 0; i < onClick.size(); ++i) {
    // Resolved just before its call, so an earlier binding that destroys this one's target leads
    // to a logged problem.
    Resolved r = resolve(onClick[i]);
    if (r.component) r.method->call(*r.component, {});
    else Log::Error(describe(*this, i, r.problem));
  }
}

void Button::CheckBindings(std::vector<std::string>& problems) const {
  for (size_t i = 0; i < onClick.size(); ++i) {
    Resolved r = resolve(onClick[i]);
    if (!r.component) problems.push_back(describe(*this, i, r.problem));
  }
}

void Button::Start() {
  std::vector<std::string> problems;
  CheckBindings(problems);
  for (const std::string& p : problems) Log::Error(p);
}

}  // namespace lb
