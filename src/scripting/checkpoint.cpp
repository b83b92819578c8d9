/*
 * Records the last checkpoint a living player touched and puts the hero back there after a scene
 * load. Touching one stores the scene name, object path and motor angle in a world service;
 * `Respawn` takes that record, finds the flag by its path and moves both hero and camera. A path
 * is stored rather than a reference, so the flag can be looked up again among newly loaded
 * objects.
 */
#include "scripting/checkpoint.hpp"

#include "camera/platformer_camera.hpp"
#include "motor/character_motor.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/camera.hpp"

namespace lb {

LB_REGISTER_COMPONENT(Checkpoint) {
  type.field("Lit", &Checkpoint::Lit);
  type.field("Unlit", &Checkpoint::Unlit);
  type.state("_isLit", &Checkpoint::_isLit);
}

void Checkpoint::OnTriggerEnter(Collider& other) {
  GameObject& hero = other.gameObject();
  CharacterMotor* motor = hero.GetComponent<CharacterMotor>();
  if (!hero.CompareTag("Player") || !motor || !motor->IsAlive) return;
  world().service<CheckpointMemory>().Pass(world().sceneName(), gameObject(), motor->Angle);
  _isLit = true;
  if (GameObject* lit = Lit.get()) lit->SetActive(true);
  if (GameObject* unlit = Unlit.get()) unlit->SetActive(false);
}

bool Checkpoint::Respawn(GameObject& hero) {
  World& world = hero.world();
  // Taking the record uses up the keep flag even when a check below fails and the hero is left
  // where he is.
  const CheckpointMemory::Record* record = world.service<CheckpointMemory>().TakeAfterLoad(world.sceneName());
  GameObject* flag = record ? world.Find(record->path) : nullptr;
  CharacterMotor* motor = hero.GetComponent<CharacterMotor>();
  // The path may now lead to nothing or to an object that is no checkpoint; either way the caller
  // gets false and nothing moves.
  if (!flag || !flag->GetComponent<Checkpoint>() || !motor) return false;
  // Read before `PlaceOnPath` moves the hero, since the camera's shift is measured from his old
  // place.
  const Vec3 from = hero.transform().position();
  const Vec3 to = flag->transform().position();
  motor->PlaceOnPath(to, record->angle);
  // The camera keeps its framing of the hero: moved by as much, then re-anchored on the hero's new place.
  if (Camera* camera = Camera::main())
    if (PlatformerCamera* follow = camera->gameObject().GetComponent<PlatformerCamera>();
        follow && follow->Target.get() == &hero) {
      follow->transform().Translate(to - from);
      follow->setEnabled(false);
      follow->setEnabled(true);
    }
  return true;
}

namespace {
/// `object`'s path from its root into `out`, in place.
void assignPath(std::string& out, const GameObject& object) {
  // Recursion reaches the root first, whose `assign` replaces the old text; each level then
  // appends itself on the way back, giving for example "Level/Flags/A".
  if (const Transform* parent = object.transform().parent()) {
    assignPath(out, parent->gameObject());
    out += '/';
    out += object.name();
  } else {
    out.assign(object.name());
  }
}
}  // namespace

CheckpointMemory::CheckpointMemory(World&) {
  constexpr size_t kRoom = 64;  // longer names than the levels' are made room for when passed
  _record.scene.reserve(kRoom);
  _record.path.reserve(kRoom);
}

void CheckpointMemory::Pass(std::string_view scene, const GameObject& checkpoint, float angle) {
  _record.scene.assign(scene);
  assignPath(_record.path, checkpoint);
  _record.angle = angle;
}

const CheckpointMemory::Record* CheckpointMemory::TakeAfterLoad(std::string_view scene) {
  // The flag is cleared on every call, so one setting of it covers a single take. Without it, or
  // when the scene differs or no path is stored, the record is wiped and null returned.
  const bool keep = _keep;
  _keep = false;
  if (!keep || _record.path.empty() || _record.scene != scene) {
    _record.scene.clear();  // forgotten, the room kept
    _record.path.clear();
    _record.angle = Record{}.angle;
    return nullptr;
  }
  // Points at the service's own record, which stays stored, so a later `Pass` or a take that
  // forgets changes what the caller sees.
  return &_record;
}

}  // namespace lb
