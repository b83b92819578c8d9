/*
 * Turns a weapon's attack messages into pooled effects, trail changes and hit pauses. Initiating
 * and finishing an attack only move the trail's fade target, while the attack message itself
 * spawns an effect and picks the ribbon's material. A landed hit spawns its own effect and may
 * start a pause.
 */
#include "presentation/weapon_effects.hpp"

#include "characters/character.hpp"
#include "characters/hit_pause_manager.hpp"
#include "motor/weapon.hpp"
#include "presentation/effect_pool.hpp"
#include "presentation/effect_spawn.hpp"
#include "presentation/material_asset.hpp"
#include "presentation/trail.hpp"

namespace lb {

LB_REGISTER_COMPONENT(WeaponEffects) {
  type.field("Hit", &WeaponEffects::Hit);
  type.field("Attack", &WeaponEffects::Attack);
  type.field("Trail", &WeaponEffects::Trail);
  type.field("PerformPauses", &WeaponEffects::PerformPauses);
  type.method<&WeaponEffects::OnHitTarget>("OnHitTarget");
  type.method<&WeaponEffects::OnAttack>("OnAttack");
  type.method<&WeaponEffects::OnInitiateAttack>("OnInitiateAttack");
  type.method<&WeaponEffects::OnFinishAttack>("OnFinishAttack");
}

namespace {
// A working number per weapon: swings and the hits they land are spaced by the attacks' animations.
constexpr int kAliveAtOnce = 4;
}  // namespace

void WeaponEffects::WarmPools(EffectPool& pool) {
  pool.Warm(Hit, kAliveAtOnce);
  pool.Warm(Attack, kAliveAtOnce);
}

void WeaponEffects::Awake() { WarmPoolsOnce(world().service<EffectPool>(), gameObject()); }

// The parameter type needs `lb::` because the member `Hit` hides the struct of that name; `Attack`
// and `Trail` are qualified below for the same reason.
void WeaponEffects::OnHitTarget(const lb::Hit& hit) {
  SpawnEffect(world(), Hit, hit.Position);
  if (PerformPauses) HitPauseManager::Pause(hit.HitPauseDuration, hit.HitPauseDelay);
}

void WeaponEffects::OnAttack(const lb::Attack& attack) {
  SpawnEffect(world(), Attack, transform().position());
  // `Find` gives null for an empty path or unreadable file, which puts the renderer's own material
  // back, so an earlier attack's override does not linger.
  if (lb::Trail* trail = Trail.get()) trail->SetMaterialOverride(MaterialAssets::Find(attack.TrailMaterialOverride));
}

void WeaponEffects::OnInitiateAttack() {
  if (lb::Trail* trail = Trail.get()) trail->Show();
}

void WeaponEffects::OnFinishAttack() {
  if (lb::Trail* trail = Trail.get()) trail->Hide();
}

}  // namespace lb
