#pragma once
// The inspector's hold on the frame loop: a speed factor on real frame time, pause and single-frame steps.
// Pausing does not touch the game's time scale (its hit pause writes that every frame): the runner simply does
// not step the world, asking `wantsStep` once per frame, and the real time that passes meanwhile never reaches
// the game.

#include "platform/core/time.hpp"

#include <memory>

namespace lb {

class TimeControl {
 public:
  /// Real seconds of one single step.
  static constexpr double kStepSeconds = 1.0 / 60.0;
  static constexpr float kMinSpeed = 0.05f, kMaxSpeed = 4.0f;

  TimeControl();
  ~TimeControl();

  /// The world's clock under this control: `inner`'s frame lengths times `speed()`, exactly kStepSeconds for a
  /// single step, and none of the time spent paused. Give it to `World::setClock`; it may outlive this control.
  std::unique_ptr<Clock> wrap(std::unique_ptr<Clock> inner);

  /// Once per frame, before stepping: false while paused, except once after each `requestStep`.
  bool wantsStep();
  bool paused() const;
  void setPaused(bool paused);
  /// While paused: the next `wantsStep` says yes, for one frame of kStepSeconds.
  void requestStep();
  /// Multiplies real frame time (so the game's real-time waits slow down too); kMinSpeed..kMaxSpeed.
  float speed() const;
  void setSpeed(float speed);

 private:
  struct State;
  class ControlledClock;
  std::shared_ptr<State> _state;
};

}  // namespace lb
