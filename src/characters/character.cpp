#include "characters/character.hpp"

#include "characters/character_side.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/screen.hpp"

#include <array>

namespace lb {

namespace {
constexpr int kSightHitCapacity = 16;
// Hits this close in front of the target are the target's own surroundings, not a wall between.
constexpr float kSightClearance = 0.5f;

/// The one buffer every sight test shares; created on first use.
std::array<RaycastHit, kSightHitCapacity>& sightHits() {
  static std::array<RaycastHit, kSightHitCapacity> hits{};
  return hits;
}
}  // namespace

// ---- Character ---------------------------------------------------------------------------------------------------

Vec3 Character::PositionAtHeight(float height) const {
  GameObject* object = Object.get();
  if (!object) return Vec3(0);
  if ((height > kEpsilon || height < -kEpsilon))
    if (auto* capsule = object->GetComponent<CapsuleCollider>())
      height *= object->transform().TransformVector(Vec3(0, capsule->height, 0)).y;
  return object->transform().position() + kUp * height;
}

Vec3 Character::ViewportPoint(Vec3 position) const {
  Camera* camera = Camera::main();
  return camera ? camera->WorldToViewportPoint(position) : Vec3(0);
}

Vec3 Character::ViewportPoint(float height) const { return ViewportPoint(PositionAtHeight(height)); }

bool Character::CanSeePosition(Vec3 position, float delta) const {
  Camera* camera = Camera::main();
  if (!camera) return false;
  Vec3 v = camera->WorldToViewportPoint(position);
  // The horizontal margin is scaled by the aspect ratio so `delta` is the same pixel distance on both axes.
  float r = static_cast<float>(Screen::height()) * delta / static_cast<float>(Screen::width());
  if (!(v.z > 0 && v.y <= 1 + delta && v.y >= -delta && v.x >= -r && v.x <= 1 + r)) return false;

  Vec3 origin = camera->transform().position();
  Vec3 d = position - origin;
  float dist = Length(d);
  d = Normalized(d);
  auto& hits = sightHits();
  // Only world walls short of the target can block: asking for nothing else keeps a crowd of characters, or
  // scenery beyond the target, from filling the buffer and pushing a wall out of it.
  int count = camera->world().service<PhysicsWorld>().Raycast(origin, d, dist, hits.data(), kSightHitCapacity,
                                                              1u << kLayerDefault);
  for (int i = 0; i < count; ++i) {
    const RaycastHit& hit = hits[i];
    if (!hit.collider->isTrigger && hit.collider->gameObject().layer() == kLayerDefault &&
        hit.distance < dist - kSightClearance)
      return false;
  }
  return true;
}

bool Character::IsInSight(float height, float delta) const {
  if (!Object) return false;
  return CanSeePosition(PositionAtHeight(height), delta);
}

bool Character::HasAI() const { return Handles::Resolve(AI.id()) != nullptr; }

bool Character::IsSameSide(const Character& other) const {
  if (HasSide && other.HasSide) return Side == other.Side;
  return HasAI() == other.HasAI();
}

void AliveCharacters::iterator::skipDead() {
  while (_at != _end) {
    // Read through the agent: the motor's own type lives in the library above.
    const CharacterAgent* motor = Ref<CharacterAgent>::FromId(_at->Motor.id()).get();
    if (motor && motor->Alive()) return;
    ++_at;
  }
}

// ---- Characters --------------------------------------------------------------------------------------------------

Character Characters::Build(CharacterAgent& motor) {
  GameObject& object = motor.gameObject();
  Character c;
  c.Object = &object;
  c.Motor = Ref<CharacterMotor>::FromId(motor.handle());  // its one implementation
  // The controllers live in a library above this one: the AI controller is found by its registered name.
  if (Component* ai = object.GetComponentByName("AIController")) c.AI = Ref<AIController>::FromId(ai->handle());
  if (auto* side = object.GetComponent<CharacterSide>()) {
    c.Side = side->Side;
    c.HasSide = true;
  }
  return c;
}

void Characters::Register(CharacterAgent* motor) {
  if (!motor) return;
  Character c = Build(*motor);
  s_dictionary[motor->gameObject().handle()] = c;
  if (!MainPlayer.Object && motor->gameObject().GetComponentByName("PlayerController")) MainPlayer = c;
  bool matched = false;
  for (Character& entry : s_list)
    if (entry.Motor.id() == motor->handle()) {
      entry = c;
      matched = true;
    }
  if (!matched) s_list.push_back(c);
}

void Characters::Unregister(CharacterAgent* motor) {
  if (!motor) return;
  s_dictionary.erase(motor->gameObject().handle());
  for (auto it = s_list.begin(); it != s_list.end(); ++it)
    if (it->Motor.id() == motor->handle()) {
      s_list.erase(it);
      return;
    }
}

Character Characters::Get(GameObject* object) {
  if (!object) return {};
  auto found = s_dictionary.find(object->handle());
  if (found != s_dictionary.end()) return found->second;
  auto* motor = object->GetComponent<CharacterAgent>();
  if (!motor) return {};  // not a character: a default record, never cached
  return s_dictionary[object->handle()] = Build(*motor);
}

AliveCharacters Characters::All() { return {s_list.data(), s_list.data() + s_list.size()}; }

bool Characters::IsCached(const GameObject* object) {
  return object && s_dictionary.count(object->handle()) != 0;
}

}  // namespace lb
