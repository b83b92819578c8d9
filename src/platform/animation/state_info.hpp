#pragma once
// What a layer reports about the state it plays (or fades into).

#include <string>
#include <string_view>

namespace lb {

struct StateDef;

struct AnimatorStateInfo {
  /// Whether this is the state of that name ("Attack", or with its layer, "Base.Attack"). False for no state.
  bool IsName(std::string_view name) const;

  /// Loops played so far plus the part of the current one: 0 at the start, 1 at the end of the first play,
  /// and on past 1 (also for a clip that does not loop, which then holds its last pose).
  float normalizedTime = 0;
  /// Seconds one play lasts at the current speed (infinite at speed 0; 0 for no state).
  float length = 0;
  /// The state's effective speed: its own, its speed parameter's and (when it follows it) the animator's.
  float speed = 0;

  /// The state's description, or nullptr for no state. Lives as long as the controller asset.
  const StateDef* state = nullptr;
};

}  // namespace lb
