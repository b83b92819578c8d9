#include "characters/character_health.hpp"

#include "characters/character.hpp"
#include "platform/core/time.hpp"

namespace lb {

LB_REGISTER_COMPONENT(CharacterHealth) {
  type.single();
  type.field("Health", &CharacterHealth::Health);
  type.field("MaxHealth", &CharacterHealth::MaxHealth);
  type.field("Regeneration", &CharacterHealth::Regeneration);
  type.method<&CharacterHealth::Deal>("Deal");
  type.method<&CharacterHealth::OnHit>("OnHit");
}

void CharacterHealth::Deal(float amount) {
  if (!(Health > 0)) return;  // an emptied pool can be neither harmed nor healed by blows
  Health = Clamp(Health - amount, 0, MaxHealth);
  if (Health <= kEpsilon) gameObject().SendMessage("Die");
}

void CharacterHealth::OnHit(const Hit& hit) { Deal(hit.Damage); }

// Regeneration never announces death: a draining pool empties silently, and a refilled one can die again.
void CharacterHealth::LateUpdate() { Health = Clamp(Health + Regeneration * time().deltaTime(), 0, MaxHealth); }

}  // namespace lb
