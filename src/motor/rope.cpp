#include "motor/rope.hpp"

#include "platform/physics/capsule_collider.hpp"

namespace lb {

LB_REGISTER_COMPONENT(Rope) { type.state("_capsule", &Rope::_capsule); }

void Rope::Awake() { _capsule = GetComponent<CapsuleCollider>(); }

Vec3 Rope::Up() const { return kUp; }
Vec3 Rope::Forward() const { return kRight; }
Vec3 Rope::Top() const { return transform().position(); }
Vec3 Rope::Bottom() const { return transform().position(); }
Vec3 Rope::Velocity() const { return Vec3(0); }
Rope* Rope::Root() { return this; }
Vec3 Rope::OffsetToParent() { return kUp; }
bool Rope::IsCalm() { return true; }
void Rope::ApplyVelocity(Vec3 velocity) {}
void Rope::Calm() { calm(transform()); }
void Rope::calm(Transform& t) {}
Rope* Rope::findRope(Transform& transform) { return nullptr; }

}  // namespace lb
