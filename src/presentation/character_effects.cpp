#include "presentation/character_effects.hpp"

#include "characters/character.hpp"
#include "motor/character_motor.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/world.hpp"
#include "presentation/effect_pool.hpp"
#include "presentation/effect_spawn.hpp"

#include <limits>

namespace lb {

LB_REGISTER_COMPONENT(CharacterEffects) {
  type.field("BigLand", &CharacterEffects::BigLand);
  type.field("SmallLand", &CharacterEffects::SmallLand);
  type.field("Step", &CharacterEffects::Step);
  type.field("Slide", &CharacterEffects::Slide);
  type.field("Hit", &CharacterEffects::Hit);
  type.field("BigLandThreshold", &CharacterEffects::BigLandThreshold);
  type.state("_slide", &CharacterEffects::_slide);
  type.state("_slideCounter", &CharacterEffects::_slideCounter);
  type.method<&CharacterEffects::OnLand>("OnLand");
  type.method<&CharacterEffects::OnStep>("OnStep");
  type.method<&CharacterEffects::OnSlide>("OnSlide");
  type.method<&CharacterEffects::OnHit>("OnHit");
}

namespace {
// What one character can have alive at once: the motor spaces its steps and its landings (either kind of dust
// may be every one of them); hits and slides have no such bound, so they get a working number.
constexpr int kSteps = AliveAtOnce(CharacterMotor::kStepInterval);
constexpr int kLandings = AliveAtOnce(CharacterMotor::kLandMessageGap);
constexpr int kHits = 4;
constexpr int kSlides = 4;  // the plume in use and those released, lingering 4 s
}  // namespace

void CharacterEffects::WarmPools(EffectPool& pool) {
  pool.Warm(BigLand, kLandings);
  pool.Warm(SmallLand, kLandings);
  pool.Warm(Step, kSteps);
  pool.Warm(Hit, kHits);
  pool.Warm(Slide, kSlides);
}

void CharacterEffects::Awake() { WarmPoolsOnce(world().service<EffectPool>(), gameObject()); }

void CharacterEffects::OnLand(float speed) {
  SpawnEffect(world(), speed >= BigLandThreshold ? BigLand : SmallLand, transform().position());
}

void CharacterEffects::OnStep(Vec3 position) { SpawnEffect(world(), Step, position); }

void CharacterEffects::OnHit(const lb::Hit& hit) { SpawnEffect(world(), Hit, hit.Position); }

void CharacterEffects::OnSlide(Vec3 position) {
  if (!_slide) _slide = world().service<EffectPool>().Take(Slide, position);
  if (GameObject* slide = _slide.get()) slide->transform().setPosition(position);
  _slideCounter = kSlideFrames;
}

void CharacterEffects::Update() {
  if (_slideCounter <= 0) {
    if (GameObject* slide = _slide.get()) {
      if (auto* audio = slide->GetComponent<AudioSource>()) audio->Stop();
      world().service<EffectPool>().Release(*slide, kSlideLinger);
      _slide = nullptr;
    }
  }
  if (_slideCounter > std::numeric_limits<int>::min()) --_slideCounter;
}

}  // namespace lb
