#include "platform/devtools/time_control.hpp"

#include "platform/math/math.hpp"

#include <cmath>

namespace lb {

struct TimeControl::State {
  std::unique_ptr<Clock> inner;
  float speed = 1;
  bool paused = false;
  bool stepRequested = false;
  bool singleStep = false;  ///< the frame being stepped is a single step
};

class TimeControl::ControlledClock : public Clock {
 public:
  explicit ControlledClock(std::shared_ptr<State> state) : _state(std::move(state)) {}
  double tick() override {
    State& s = *_state;
    if (s.singleStep) {
      s.singleStep = false;
      return kStepSeconds;
    }
    double real = s.inner ? s.inner->tick() : kStepSeconds;
    // Exactly the inner frame at speed 1, so scripted runs replay bit for bit with the inspector attached.
    return s.speed == 1.0f ? real : real * s.speed;
  }

 private:
  std::shared_ptr<State> _state;
};

TimeControl::TimeControl() : _state(std::make_shared<State>()) {}
TimeControl::~TimeControl() = default;

std::unique_ptr<Clock> TimeControl::wrap(std::unique_ptr<Clock> inner) {
  _state->inner = std::move(inner);
  return std::make_unique<ControlledClock>(_state);
}

bool TimeControl::wantsStep() {
  State& s = *_state;
  if (!s.paused) return true;
  // Paused time is read off the inner clock and dropped, so the frame after the pause is an ordinary one.
  if (s.inner) s.inner->tick();
  if (!s.stepRequested) return false;
  s.stepRequested = false;
  s.singleStep = true;
  return true;
}

bool TimeControl::paused() const { return _state->paused; }

void TimeControl::setPaused(bool paused) {
  _state->paused = paused;
  if (!paused) _state->stepRequested = false;
}

void TimeControl::requestStep() {
  if (_state->paused) _state->stepRequested = true;
}

float TimeControl::speed() const { return _state->speed; }

void TimeControl::setSpeed(float speed) {
  if (std::isfinite(speed)) _state->speed = Clamp(speed, kMinSpeed, kMaxSpeed);
}

}  // namespace lb
