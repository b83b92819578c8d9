// The data check of a trigger (`--check`): each condition and command target resolved as the game resolves it,
// with `TargetDesc::Get`, against the scene as built from the data. What only play decides (the object that sets
// the trigger off, the actors before a clone, tagged objects when the scene is not at hand) is left alone.
#include "scripting/executable.hpp"

#include "camera/platformer_camera.hpp"
#include "characters/character_health.hpp"
#include "controllers/ai_controller.hpp"
#include "motor/character_motor.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/data_check.hpp"
#include "platform/render/camera.hpp"
#include "scripting/executor.hpp"

#include <optional>

namespace lb {

namespace {
using Objects = std::vector<GameObject*>;

Objects tagged(const DataCheck& check, const std::string& tag) {
  Objects out;
  for (GameObject* o : check.sceneObjects())
    if (!tag.empty() && o->CompareTag(tag)) out.push_back(o);
  return out;
}

// What a command needs on each of its objects; commands that add what they need (Scale, MoveTo) need nothing.
struct Need {
  const char* type;
  bool (*has)(const GameObject&);
};
template <class T>
constexpr Need need() {
  return {T::kTypeName, [](const GameObject& o) { return o.GetComponent<T>() != nullptr; }};
}

std::optional<Need> needOf(Command c) {
  switch (c) {
    case Command::Attack:
    case Command::CalmDown: return need<AIController>();
    case Command::Cycle:
    case Command::CycleTargetToggle: return need<Cycle>();
    case Command::AnimatorBool:
    case Command::AnimatorFloat:
    case Command::AnimatorInteger:
    case Command::AnimatorTrigger:
    case Command::AnimatorState:
    case Command::AnimatorStart:
    case Command::AnimatorStop: return need<Animator>();
    case Command::AddInventory:
    case Command::RemoveInventory: return need<CharacterInventory>();
    case Command::Health: return need<CharacterHealth>();
    case Command::SpeedUp: return need<CharacterMotor>();
    default: return std::nullopt;
  }
}

// Messages name the trigger's own object without its name: an instance may rename it, and an error in a prefab's
// data must read the same from every instance.
std::string label(const GameObject* o, const GameObject* self) {
  return o == self ? "its own object" : "'" + o->name() + "'";
}

std::string labels(const Objects& objects, const GameObject* self) {
  std::string out;
  for (GameObject* o : objects) out += (out.empty() ? "" : ", ") + label(o, self);
  return out;
}

std::string commandName(Command c) { return describe(TypeTag<Command>()).enumName(static_cast<int>(c)); }

bool answers(const GameObject& o, const std::string& message) {
  for (const auto& c : o.components())
    if (c->componentType().findMethod(message)) return true;
  return false;
}

bool itemGiven(const DataCheck& check, const std::string& item) {
  std::vector<Executable*> triggers;
  for (GameObject* o : check.sceneObjects()) {
    if (auto* inventory = o->GetComponent<CharacterInventory>())
      for (const InventoryItem& i : inventory->Items)
        if (i.Name == item) return true;
    triggers.clear();
    o->GetComponents(triggers);
    for (const Executable* t : triggers)
      for (const CommandDesc& c : t->Commands)
        if (c.Command == Command::AddInventory && c.Item.Name == item) return true;
  }
  return false;
}

class TriggerCheck {
 public:
  TriggerCheck(const Executable& trigger, DataCheck& check)
      : _self(const_cast<GameObject*>(&trigger.gameObject())),
        _check(check),
        _onDeath(trigger.componentType().name == "OnDeath") {}

  void condition(const ConditionDesc& c, const std::string& path) {
    const std::string what = "the " + describe(TypeTag<Condition>()).enumName(static_cast<int>(c.Condition)) + " test";
    switch (c.Condition) {
      case Condition::HasTag:
        if (c.Tag.empty()) _check.error(path + "/Tag", "HasTag without a Tag: no object passes");
        else if (_check.wholeScene() && tagged(_check, c.Tag).empty())
          _check.error(path + "/Tag", "no object in the scene is tagged '" + c.Tag + "'");
        return;
      case Condition::IsObject: return;
      case Condition::IsInCycleState: objects(c.Target, path + "/Target", need<Cycle>(), what, kTestsNothing); return;
      case Condition::HasInventory:
        objects(c.Target, path + "/Target", need<CharacterInventory>(), what, kTestsNothing);
        if (c.Item.Name.empty()) _check.error(path + "/Item/Name", "HasInventory without an item Name");
        else if (_check.wholeScene() && !itemGiven(_check, c.Item.Name))
          _check.warning(path + "/Item/Name", "no AddInventory in the scene gives '" + c.Item.Name + "'");
        return;
      default: objects(c.Target, path + "/Target", std::nullopt, what, kTestsNothing); return;
    }
  }

  void command(const CommandDesc& c, const std::string& path) {
    const std::string what = "the " + commandName(c.Command) + " command";
    std::optional<Objects> objs;
    if (Executor::HasObjects(c.Command))
      objs = objects(c.Object, path + "/Object", needOf(c.Command), what, " acts on nothing: ");
    if (c.Command == Command::Attack || c.Command == Command::MoveTo)
      if (std::optional<Objects> t = resolve(c.Target); t && t->empty())
        _check.error(path + "/Target" + missPath(c.Target), what + " has no target: " + miss(c.Target));
    switch (c.Command) {
      case Command::Sound:
        if (c.Clip.empty()) _check.error(path + "/Clip", "a Sound command without a Clip plays nothing");
        break;
      case Command::Zoom:
        if (_check.wholeScene() && !followCamera())
          _check.error(path, "Zoom: the scene has no camera with a PlatformerCamera");
        break;
      case Command::Custom:
        if (objs)
          for (GameObject* o : *objs)
            if (!answers(*o, c.Name))
              _check.error(path + "/Name", label(o, _self) + " has no receiver of '" + c.Name + "'");
        break;
      case Command::Clone:
        // The clones are copies of these: later Actor targets stand for them.
        _cloned = true;
        _actorsKnown = objs.has_value();
        _actors = objs.value_or(Objects());
        break;
      default: break;
    }
  }

 private:
  // The objects a descriptor picks, when the data alone decides them.
  std::optional<Objects> resolve(const TargetDesc& d) const {
    TargetDesc q = d;
    std::vector<Ref<GameObject>> actors;
    const Target base = d.Target == Target::Find ? static_cast<Target>(d.FindTarget) : d.Target;
    switch (base) {
      case Target::Other:
        if (!_onDeath) return std::nullopt;  // an OnDeath has no other object: nothing
        break;
      case Target::Actor:
        if (!_cloned && !_onDeath) return std::nullopt;
        if (_cloned && !_actorsKnown) return std::nullopt;
        actors.assign(_actors.begin(), _actors.end());
        break;
      case Target::Tag: {
        // The game searches the active objects when the command runs; the check takes every object that could be.
        if (!_check.wholeScene()) return std::nullopt;
        Objects all = tagged(_check, d.Tag);
        actors.assign(all.begin(), all.end());
        if (d.Target == Target::Find) q.FindTarget = FindTarget::Actor;
        else q.Target = Target::Actor;
        break;
      }
      default: break;
    }
    return q.Get(_self, nullptr, actors);
  }

  // Where in the descriptor the miss is: its Name, Tag or Object, or the base of a Find that picks nothing.
  std::string missPath(const TargetDesc& d) const {
    switch (d.Target) {
      case Target::Find: {
        TargetDesc base = d;
        base.Target = static_cast<Target>(d.FindTarget);
        std::optional<Objects> bases = resolve(base);
        return bases && bases->empty() ? missPath(base) : "/Name";
      }
      case Target::Tag: return "/Tag";
      case Target::Specific: return "/Object";
      default: return "/Target";
    }
  }

  std::string miss(const TargetDesc& d) const {
    switch (d.Target) {
      case Target::Specific: return "Specific without an Object";
      case Target::Tag: return d.Tag.empty() ? "Tag without a Tag" : "no object in the scene is tagged '" + d.Tag + "'";
      case Target::Other:
      case Target::Actor: return "an OnDeath trigger has no other object";
      case Target::None: return "None picks nothing";
      case Target::Find: {
        TargetDesc base = d;
        base.Target = static_cast<Target>(d.FindTarget);
        std::optional<Objects> bases = resolve(base);
        if (bases && bases->empty()) return "Find below nothing: " + miss(base);
        return "no child named '" + d.Name + "' below " + (bases ? labels(*bases, _self) : "its base");
      }
      default: return "nothing";
    }
  }

  static constexpr const char* kTestsNothing = " tests nothing and fails: ";

  // Resolves a descriptor and reports when it picks nothing or an object lacks what the command needs.
  std::optional<Objects> objects(const TargetDesc& d, const std::string& path, std::optional<Need> needed,
                                 const std::string& what, const char* nothing) {
    std::optional<Objects> objs = resolve(d);
    if (!objs || d.Target == Target::None) return objs;
    if (objs->empty()) {
      _check.error(path + missPath(d), what + nothing + miss(d));
    } else if (needed) {
      for (GameObject* o : *objs)
        if (!needed->has(*o))
          _check.error(path + missPath(d), label(o, _self) + " has no " + needed->type + ", which " + what + " needs");
    }
    return objs;
  }

  bool followCamera() const {
    for (GameObject* o : _check.sceneObjects())
      if (o->GetComponent<Camera>() && o->GetComponent<PlatformerCamera>()) return true;
    return false;
  }

  GameObject* _self;
  DataCheck& _check;
  bool _onDeath;
  bool _cloned = false;
  bool _actorsKnown = false;
  Objects _actors;
};
}  // namespace

void Executable::CheckReferences(DataCheck& check) const {
  TriggerCheck trigger(*this, check);
  for (size_t i = 0; i < Conditions.size(); ++i) trigger.condition(Conditions[i], "Conditions/" + std::to_string(i));
  for (size_t i = 0; i < Commands.size(); ++i) trigger.command(Commands[i], "Commands/" + std::to_string(i));
}

}  // namespace lb
