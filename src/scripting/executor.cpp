/*
 * Runs a trigger's command list as a coroutine. For each command in order, `Run` resolves the two
 * descriptors to object lists, and `perform` switches on the command kind and acts on them. The
 * actor list starts as the other object and is replaced by Clone, which is how later commands
 * reach the copies. The working vectors are leased from a pool for the life of the coroutine, so
 * they survive its waits. Only Wait suspends; the commands between two waits run in one go.
 */
#include "scripting/executor.hpp"

#include "camera/platformer_camera.hpp"
#include "characters/character_health.hpp"
#include "characters/character_inventory.hpp"
#include "motor/character_motor.hpp"
#include "platform/animation/animator.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/rect_transform.hpp"
#include "scripting/cycle.hpp"
#include "scripting/enemy_commands.hpp"
#include "scripting/move_towards.hpp"
#include "scripting/move_towards_ui.hpp"
#include "scripting/scale.hpp"

#include <memory>

namespace lb {

namespace {

/// The component of type T on `o`, added when missing; `added` tells which.
template <class T>
T* getOrAdd(GameObject& o, bool& added) {
  T* c = o.GetComponent<T>();
  added = c == nullptr;
  return added ? o.AddComponent<T>() : c;
}

template <class Mover>
void moveTo(GameObject& o, GameObject& target, float speed) {
  bool added = false;
  Mover* mover = getOrAdd<Mover>(o, added);
  // Only a new mover takes the speed directly; one already on the object keeps its `Speed` and is
  // just given the new target speed.
  if (added) mover->Speed = speed;
  mover->setEnabled(true);
  mover->SetTargetSpeed(speed);
  mover->Target = &target;
}

/// Calls `fn` with the T of each object that has one, in list order.
template <class T, class Fn>
void forEach(const std::vector<GameObject*>& objects, Fn&& fn) {
  // Objects without a T are passed over silently, so a command on a mixed list acts only where it
  // can.
  for (GameObject* o : objects)
    if (T* t = o->GetComponent<T>()) fn(*t);
}

/// The lists one running command list works in. Given back, with their room, when the list ends: a list started
/// in play allocates none while no more run at once than ran before, or than were made at start.
struct Scratch {
  std::vector<Ref<GameObject>> actors;
  std::vector<GameObject*> objects, targets;
};

class ScratchPool {
 public:
  /// Makes `count` lists more.
  void make(size_t count) {
    // `made` counts leased lists as well as spare ones. With 8 made and all leased, a ninth `take`
    // raises it to 9 and reserves 9 slots, so all nine can come back without `giveBack`
    // allocating.
    made += count;
    spare.reserve(made);  // whatever is leased comes back without growing the list
    for (size_t i = 0; i < count; ++i) {
      auto lists = std::make_unique<Scratch>();
      lists->actors.reserve(kListRoom);
      lists->objects.reserve(kListRoom);
      lists->targets.reserve(kListRoom);
      spare.push_back(std::move(lists));
    }
  }
  std::unique_ptr<Scratch> take() {
    // Running out is not an error: the pool grows by one, which also guarantees that `back()` has
    // an element.
    if (spare.empty()) make(1);
    std::unique_ptr<Scratch> lists = std::move(spare.back());
    spare.pop_back();
    return lists;
  }
  void giveBack(std::unique_ptr<Scratch> lists) {
    lists->actors.clear();  // no handles held by a list that ended
    spare.push_back(std::move(lists));
  }

 private:
  static constexpr size_t kListRoom = 16;  ///< objects a list holds before it grows
  std::vector<std::unique_ptr<Scratch>> spare;
  size_t made = 0;
};

/// Never freed: a world destroyed at exit still gives its lists back.
ScratchPool& scratchPool() {
  // Built on the first call, so the pool exists before `kScratchMade` uses it during static
  // initialisation.
  static auto* pool = new ScratchPool();
  return *pool;
}
/// Lists for this many command lists running at once are made with the program, so a level's first pickup
/// finds its lists.
const bool kScratchMade = (scratchPool().make(8), true);

// Ties the lists to a scope. As a local of the coroutine it gives them back when the list
// finishes, and also when the routine is destroyed in the middle of a wait.
class ScratchLease {
 public:
  ScratchLease() : _lists(scratchPool().take()) {}
  ~ScratchLease() { scratchPool().giveBack(std::move(_lists)); }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  Scratch& lists() const { return *_lists; }

 private:
  std::unique_ptr<Scratch> _lists;
};

// Rebuilt for each command because `self` may have gone during a wait; `actors` is a reference, so
// what Clone puts there lasts for the commands after it.
struct Context {
  World& world;
  GameObject* self;
  Vec3 listener;
  std::vector<Ref<GameObject>>& actors;
};

void perform(const CommandDesc& c, const std::vector<GameObject*>& objects, const std::vector<GameObject*>& targets,
             Context& cx) {
  // Only the first target counts, and it may be null: Attack and MoveTo then do nothing, while
  // SetParent passes no parent.
  GameObject* target = targets.empty() ? nullptr : targets.front();
  switch (c.Command) {
    case Command::Destroy:
      for (GameObject* o : objects) cx.world.Destroy(o, c.Float);
      break;
    case Command::Enable:
      for (GameObject* o : objects) o->SetActive(true);
      break;
    case Command::Disable:
      for (GameObject* o : objects) o->SetActive(false);
      break;
    case Command::Sound:
      if (c.Clip.empty()) break;
      if (c.Bool) cx.world.service<AudioSystem>().PlayClipAtPoint(c.Clip, cx.listener);
      else if (cx.self) cx.world.service<AudioSystem>().PlayClipAtPoint(c.Clip, cx.self->transform().position());
      break;
    case Command::Attack:
      if (target)
        for (GameObject* o : objects) EnemyAttack(*o, *target);
      break;
    case Command::CalmDown:
      for (GameObject* o : objects) EnemyCalmDown(*o);
      break;
    case Command::Zoom: {
      Camera* camera = Camera::main(cx.world);
      if (auto* follow = camera ? camera->GetComponent<PlatformerCamera>() : nullptr)
        follow->ZoomTo(c.ZoomTarget, c.ZoomSpeed);
      break;
    }
    case Command::Cycle: forEach<Cycle>(objects, [&](Cycle& cy) { cy.Target = c.CycleTarget; }); break;
    case Command::CycleTargetToggle:
      forEach<Cycle>(objects, [](Cycle& cy) {
        // Anything but Home becomes Home, so a looping cycle is first sent home and the next
        // toggle sends it out.
        cy.Target = cy.Target == CycleTarget::Home ? CycleTarget::Out : CycleTarget::Home;
      });
      break;
    case Command::AnimatorBool: forEach<Animator>(objects, [&](Animator& a) { a.SetBool(c.Name, c.Bool); }); break;
    case Command::AnimatorFloat: forEach<Animator>(objects, [&](Animator& a) { a.SetFloat(c.Name, c.Float); }); break;
    case Command::AnimatorInteger:
      // The float setter on purpose: level data drives float parameters with whole numbers.
      forEach<Animator>(objects, [&](Animator& a) { a.SetFloat(c.Name, static_cast<float>(c.IntegerOrLayer)); });
      break;
    case Command::AnimatorTrigger: forEach<Animator>(objects, [&](Animator& a) { a.SetTrigger(c.Name); }); break;
    case Command::AnimatorState:
      forEach<Animator>(objects, [&](Animator& a) { a.Play(c.Name, c.IntegerOrLayer, 0); });
      break;
    case Command::AnimatorStart: forEach<Animator>(objects, [](Animator& a) { a.StartPlayback(); }); break;
    case Command::AnimatorStop: forEach<Animator>(objects, [](Animator& a) { a.StopPlayback(); }); break;
    case Command::AddInventory:
      forEach<CharacterInventory>(objects, [&](CharacterInventory& i) { i.Add(c.Item); });
      break;
    case Command::RemoveInventory:
      forEach<CharacterInventory>(objects, [&](CharacterInventory& i) { i.Remove(c.Item); });
      break;
    case Command::MoveTo:
      if (!target) break;
      for (GameObject* o : objects) {
        // The target decides the kind of mover, not the object being moved.
        if (target->GetComponent<RectTransform>()) moveTo<MoveTowardsUI>(*o, *target, c.Float);
        else moveTo<class MoveTowards>(*o, *target, c.Float);
      }
      break;
    case Command::Scale:
      for (GameObject* o : objects) {
        bool added = false;
        Scale* s = getOrAdd<Scale>(*o, added);
        s->setEnabled(true);
        s->Target = c.Vector;
        s->Speed = c.Float;
      }
      break;
    case Command::Clone:
      // Clearing is harmless to a Clone that copies the actors themselves, since `objects` was
      // filled before this point.
      cx.actors.clear();
      for (GameObject* o : objects) {
        Transform* parent = o->transform().parent();
        GameObject* copy = cx.world.Clone(*o, parent ? &parent->gameObject() : nullptr);
        if (copy) {
          copy->transform().setPosition(o->transform().position());
          copy->transform().setEulerAngles(o->transform().eulerAngles());
          copy->transform().setLocalScale(o->transform().localScale());
        }
        // A failed copy is recorded too, as an empty handle, so there is one actor per source
        // object.
        cx.actors.emplace_back(copy);
      }
      break;
    case Command::SetParent:
      for (GameObject* o : objects) o->transform().SetParent(target ? &target->transform() : nullptr, true);
      break;
    case Command::Health:
      // `Deal` takes damage, hence the sign change: `Float` 25 deals -25 and heals, `Float` -10
      // deals 10 and hurts.
      forEach<CharacterHealth>(objects, [&](CharacterHealth& h) { h.Deal(-c.Float); });
      break;
    case Command::SpeedUp:
      forEach<CharacterMotor>(objects, [&](CharacterMotor& m) { m.SpeedUp(c.Float, c.Duration); });
      break;
    // Nothing to do here: the pause has to happen in `Run`, since only the coroutine can suspend.
    case Command::Wait: break;
    case Command::Custom:
      for (GameObject* o : objects) o->SendMessage(c.Name, {}, true);
      break;
  }
}

}  // namespace

// Written as exclusions, so a newly added command counts as acting on objects unless it is named
// here. The data check relies on this; `Run` resolves both descriptors regardless.
bool Executor::HasObjects(Command command) {
  return command != Command::Sound && command != Command::Zoom && command != Command::Wait;
}

// Keep in step with the commands in `perform` that read `target`.
bool Executor::HasTargets(Command command) {
  return command == Command::Attack || command == Command::MoveTo || command == Command::SetParent;
}

// `commands` is a reference used across waits, so the vector must outlive the routine and stay
// unchanged while it runs; `Executable::Execute` passes the trigger's own list.
Routine Executor::Run(GameObject* selfObject, GameObject* otherObject, const std::vector<CommandDesc>& commands) {
  // Held as handles across waits: either object may be destroyed meanwhile and then reads as none.
  const Ref<GameObject> self = selfObject, other = otherObject;
  // With neither object given, the current world is dereferenced, so one must exist.
  World& world = selfObject ? selfObject->world() : otherObject ? otherObject->world() : *World::current();

  // Read once as the list starts; without a listener the origin is used.
  Vec3 listener{0};
  if (auto* ears = world.FindComponent<AudioListener>()) listener = ears->transform().position();
  const ScratchLease lease;
  std::vector<Ref<GameObject>>& actors = lease.lists().actors;
  std::vector<GameObject*>& objects = lease.lists().objects;  // reused by every command
  std::vector<GameObject*>& targets = lease.lists().targets;
  actors.assign(1, other);

  for (size_t position = 0; position < commands.size(); ++position) {
    const CommandDesc& c = commands[position];
    // Resolved just before each command, so it sees what earlier commands and waits changed. The
    // raw pointers are refetched after every wait and must not be carried across one.
    c.Object.Get(self.get(), other.get(), actors, objects);
    c.Target.Get(self.get(), other.get(), actors, targets);
    Context cx{world, self.get(), listener, actors};
    perform(c, objects, targets, cx);
    if (c.Command == Command::Wait) co_await WaitForSeconds{c.Float};
  }
}

}  // namespace lb
