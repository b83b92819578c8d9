#include "presentation/effect_burst.hpp"

#include "platform/core/world.hpp"

#include <algorithm>
#include <cmath>

namespace lb {

LB_REGISTER_COMPONENT(EffectBurst) {
  type.field("Spread", &EffectBurst::Spread);
  type.field("Rise", &EffectBurst::Rise);
  type.field("Lifetime", &EffectBurst::Lifetime);
  type.field("Loop", &EffectBurst::Loop);
  type.state("_age", &EffectBurst::_age);
}

void EffectBurst::Awake() {
  _clock = &time();
  const Transform& root = transform();
  _pieceCount = std::min(root.childCount(), kMaxPieces);
  for (size_t i = 0; i < _pieceCount; ++i) {
    Transform* child = root.GetChild(i);
    _pieces[i] = {&child->gameObject(), child->localPosition(), child->localScale(), Normalized(child->localPosition())};
  }
}

void EffectBurst::OnEnable() { _age = 0; }

void EffectBurst::Update() {
  if (Lifetime <= 0) return;
  // A finished one-shot burst already shows its last pose; moving the pieces again would only mark them changed.
  const bool settled = !Loop && _age >= Lifetime;
  _age += _clock->deltaTime();
  if (settled) return;
  const float phase = Loop ? std::fmod(_age, Lifetime) / Lifetime : std::min(_age / Lifetime, 1.0f);
  // Quick out, slow finish: the distance covered eases out like a puff losing its push.
  const float travelled = Lifetime * (phase - 0.5f * phase * phase);
  for (size_t i = 0; i < _pieceCount; ++i) {
    const Piece& piece = _pieces[i];
    GameObject* object = piece.object.get();
    if (!object) continue;
    Transform& t = object->transform();
    t.setLocalPositionSilently(piece.start + (piece.direction * Spread + Vec3(0, Rise, 0)) * travelled);
    t.setLocalScale(piece.scale * (1 - phase));  // passes both changes on
  }
}

}  // namespace lb
