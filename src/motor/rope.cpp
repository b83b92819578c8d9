/*
 * Reports a rope piece to the motors that touch it and tells them how the rope lies and moves.
 * Trigger events add the piece to a motor's touched list or remove it; the motor then asks for its
 * axis, ends, root and lean. Velocity is read from and added to the parent's body, and the rope
 * above is found anew on each call by climbing the hierarchy through findRope.
 */
#include "motor/rope.hpp"

#include "motor/character_motor.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"

namespace lb {

namespace {
constexpr float kCalmUp = 0.95f;  // Up · world up above this hangs straight enough
constexpr float kCalmRate = 20;   // 1/s
}  // namespace

LB_REGISTER_COMPONENT(Rope) {
  type.needs({"CapsuleCollider"});
  type.state("_capsule", &Rope::_capsule);
  type.method<&Rope::Calm>("Calm");
}

void Rope::Awake() { _capsule = GetComponent<CapsuleCollider>(); }

void Rope::OnTriggerEnter(Collider& other) {
  if (auto* motor = other.gameObject().GetComponent<CharacterMotor>()) motor->Grab(*this);
}

void Rope::OnTriggerExit(Collider& other) {
  if (auto* motor = other.gameObject().GetComponent<CharacterMotor>()) motor->Release(*this);
}

Vec3 Rope::Up() const {
  const CapsuleCollider* capsule = _capsule.get();
  switch (capsule ? capsule->direction : -1) {
    case 0: return transform().right();
    case 1: return transform().up();
    case 2: return transform().forward();
    default: return kUp;
  }
}

// Along z the rope's cross direction is taken as the right axis: across the piece and, with the usual hinge about
// the axis across the path, in the swing plane like the right axis of a y piece.
Vec3 Rope::Forward() const {
  const CapsuleCollider* capsule = _capsule.get();
  switch (capsule ? capsule->direction : -1) {
    case 0: return -transform().up();
    case 1: return transform().right();
    case 2: return transform().right();
    default: return kUp;
  }
}

// Zero without a capsule: Top and Bottom then coincide and the motor's strict span test accepts no
// point, so such a piece is never gripped.
float Rope::halfLength() const {
  const CapsuleCollider* capsule = _capsule.get();
  return capsule ? capsule->bounds().size().y * 0.5f : 0.0f;
}

Vec3 Rope::Top() const { return transform().position() + Up() * halfLength(); }
Vec3 Rope::Bottom() const { return transform().position() - Up() * halfLength(); }

Rigidbody* Rope::body() const {
  Transform* parent = transform().parent();
  return parent ? parent->gameObject().GetComponent<Rigidbody>() : nullptr;
}

Vec3 Rope::Velocity() const {
  const Rigidbody* b = body();
  return b ? b->velocity() : Vec3(0);
}

void Rope::ApplyVelocity(Vec3 velocity) {
  if (Rigidbody* b = body()) b->setVelocity(b->velocity() + velocity);
}

// Given a piece's own transform this normally finds the piece itself, as a child of its body;
// given that body's transform it finds the piece above.
Rope* Rope::findRope(Transform& transform) {
  Transform* parent = transform.parent();
  if (!parent) return nullptr;
  if (auto* rope = parent->gameObject().GetComponent<Rope>()) return rope;
  for (size_t i = 0; i < parent->childCount(); ++i)
    if (auto* rope = parent->GetChild(i)->gameObject().GetComponent<Rope>()) return rope;
  return nullptr;
}

Rope* Rope::Root() {
  Rope* r = findRope(transform());
  if (!r) return this;  // not built as a chain: a piece on its own
  // Looking from the parent of r rises one body per pass. The motor compares roots by address to
  // tell whether two pieces share a rope.
  while (Transform* parent = r->transform().parent()) {
    Rope* above = findRope(*parent);
    if (!above || above == r) break;
    r = above;
  }
  return r;
}

Vec3 Rope::OffsetToParent() {
  // Starting from world up keeps the sum nonzero for the motor to normalize. Offsets telescope:
  // with pieces at (0, 0), (0.5, 1) and (1, 2) in the swing plane, the lowest returns (1, 3), a
  // lean of about 18 degrees.
  Vec3 v = kUp;
  Rope* c = findRope(transform());
  if (!c) return v;
  Transform* t = &transform();
  while (Transform* parent = t->parent()) {
    Rope* r = findRope(*parent);
    if (!r || r == c || r->transform().position().y < c->transform().position().y) break;
    v += r->transform().position() - c->transform().position();
    t = &r->transform();
    c = r;
  }
  return v;
}

bool Rope::IsCalm() {
  Transform* parent = transform().parent();
  Rope* onParent = parent ? parent->gameObject().GetComponent<Rope>() : nullptr;
  return (!onParent || onParent->IsCalm()) && glm::dot(Up(), kUp) > kCalmUp;
}

void Rope::Calm() { calm(transform()); }

void Rope::calm(Transform& t) {
  // At 60 frames a second k is a third, so one call leaves two thirds of the horizontal velocity.
  const float k = kCalmRate * time().deltaTime();
  for (Transform* parent = t.parent(); parent; parent = parent->parent()) {
    Rigidbody* b = parent->gameObject().GetComponent<Rigidbody>();
    if (!b) break;
    const Vec3 v = b->velocity();
    b->setVelocity(Lerp(v, Vec3(0, v.y, 0), k));
  }
}

}  // namespace lb
