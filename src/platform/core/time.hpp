#pragma once
// Game time. The frame delta is the real delta, capped at 1/3 s, times the time scale; fixed steps of 0.02 s
// run while fixed time lags game time; inside a fixed step the delta time is the fixed step length.

#include <cstdint>

namespace lb {

struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  /// Seconds of game time of this frame, or the fixed step length inside a fixed step.
  float deltaTime() const { return inFixedStep ? kFixedDeltaTime : frameDelta; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  /// Game seconds since start (the fixed time inside a fixed step).
  float time() const { return static_cast<float>(inFixedStep ? fixedTime : gameTime); }
  /// Real seconds since start, unscaled (virtual in headless runs).
  float realtimeSinceStartup() const { return static_cast<float>(realTime); }

  float timeScale = 1.0f;
  float frameDelta = 0.0f;         ///< scaled delta of this frame
  float unscaledDeltaTime = 0.0f;  ///< real delta of this frame, capped
  double gameTime = 0.0;
  double fixedTime = 0.0;
  double realTime = 0.0;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

/// Where a frame's real length comes from.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Real seconds since the previous call (the first call measures from construction).
  virtual double tick() = 0;
};

/// A deterministic clock: every frame lasts exactly `frameSeconds` of virtual real time.
class FixedClock : public Clock {
 public:
  explicit FixedClock(double frameSeconds = 1.0 / 60.0) : _frame(frameSeconds) {}
  double tick() override { return _frame; }

 private:
  double _frame;
};

/// The machine's monotonic clock.
class SteadyClock : public Clock {
 public:
  SteadyClock();
  double tick() override;

 private:
  int64_t _last;
};

}  // namespace lb
