#include "scripting/cycle.hpp"

#include "platform/core/game_object.hpp"

#include <algorithm>

namespace lb {

namespace {
// A looping cycle whose durations are all zero never uses up its frame time; this many phase changes end a frame.
constexpr int kMaxPhaseChangesPerFrame = 8;
}  // namespace

LB_DESCRIBE_ENUM(Cycle::Step, {{"forward", 0}, {"outPause", 1}, {"back", 2}, {"homePause", 3}});

LB_REGISTER_COMPONENT(Cycle) {
  type.field("Shift", &Cycle::Shift);
  type.field("Rotation", &Cycle::Rotation);
  type.field("Target", &Cycle::Target);
  type.field("ForwardDuration", &Cycle::ForwardDuration);
  type.field("BackwardDuration", &Cycle::BackwardDuration);
  type.field("HomePauseDuration", &Cycle::HomePauseDuration);
  type.field("OutPauseDuration", &Cycle::OutPauseDuration);
  type.field("Travel", &Cycle::Travel);
  type.state("_step", &Cycle::_step);
  type.state("_pause", &Cycle::_pause);
}

void Cycle::Update() {
  const float previous = std::clamp(Travel, 0.0f, 1.0f);
  Travel = previous;
  advance(time().deltaTime());
  const float eased = Smooth(Travel) - Smooth(previous);
  if (eased == 0) return;
  Transform& t = transform();
  t.setPosition(t.position() + Shift * eased);
  if (Rotation != Vec3(0)) t.setEulerAngles(t.eulerAngles() + Rotation * eased);
}

void Cycle::advance(float dt) {
  float remaining = dt;
  // A moving object reverses at once; a resting one waits for the end of its pause.
  if (_step == Step::back && Target == CycleTarget::Out) _step = Step::forward;
  else if (_step == Step::forward && Target == CycleTarget::Home) _step = Step::back;

  // Spends `remaining` on a pause of `duration` seconds unless it can leave; true when it left.
  auto pause = [&](float duration, bool held, float& need) {
    need = (1 - _pause) * duration;
    if (remaining >= need && !held) return true;
    _pause = duration > 0 ? std::min(_pause + remaining / duration, 1.0f) : 1.0f;
    return false;
  };

  for (int changes = 0; remaining > kEpsilon && changes < kMaxPhaseChangesPerFrame; ++changes) {
    float need = 0;
    switch (_step) {
      case Step::forward:
        need = (1 - Travel) * ForwardDuration;
        if (remaining < need) {
          Travel += remaining / ForwardDuration;
          return;
        }
        Travel = 1;
        _step = Step::outPause;
        break;
      case Step::outPause:
        if (!pause(OutPauseDuration, Target == CycleTarget::Out, need)) return;
        Travel = 1;
        _step = Step::back;
        break;
      case Step::back:
        need = Travel * BackwardDuration;
        if (remaining < need) {
          Travel -= remaining / BackwardDuration;
          return;
        }
        Travel = 0;
        _step = Step::homePause;
        break;
      case Step::homePause:
        if (!pause(HomePauseDuration, Target == CycleTarget::Home, need)) return;
        Travel = 0;
        _step = Step::forward;
        break;
    }
    _pause = 0;
    if (need > 0) remaining -= need;
  }
}

}  // namespace lb
