#pragma once
// The global hit pause: freezes the game's time scale for a moment of real time when a blow lands.

namespace lb {

class HitPauseManager {
 public:
  /// Asks for `duration` seconds of real time at time scale 0, starting `delay` real seconds from now. The last
  /// request wins; a duration of 0 or less never pauses.
  static void Pause(float duration, float delay);
  /// Writes the current world's time scale: 0 inside the pause window (both ends included), 1 otherwise.
  /// Called by every motor's and the camera's late step; idempotent within a frame.
  static void Update();

  /// The player's hit-pause assist: every later request lasts `strength` (0..1) of its duration; 1 as designed.
  static void SetStrength(float strength);

  /// The window as requested (real seconds since start, and length), for tests and tools.
  static float start() { return s_start; }
  static float duration() { return s_duration; }

 private:
  static inline float s_start = 0;
  static inline float s_duration = 0;
  static inline float s_strength = 1;
};

}  // namespace lb
