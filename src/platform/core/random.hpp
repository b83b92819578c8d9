#pragma once
// The world's one source of random numbers for game code. Every draw advances one sequence in frame order, so two
// objects, or two plays of one object, get values of their own, while the same seed replays the same run.

#include "platform/core/world.hpp"

#include <cstdint>

namespace lb {

class Random : public WorldService {
 public:
  static constexpr uint64_t kDefaultSeed = 0x9E3779B97F4A7C15ull;

  explicit Random(World&) { Seed(kDefaultSeed); }

  /// Starts the sequence again from `seed` (any value, 0 included).
  void Seed(uint64_t seed);
  /// A whole number drawn uniformly from 0 to `count` − 1; 0 when `count` is 0.
  uint32_t Below(uint32_t count);
  /// A number drawn uniformly from [0, 1).
  float Value();

 private:
  uint64_t next();
  uint64_t _state = 0;
};

}  // namespace lb
