#include "platform/core/random.hpp"

namespace lb {

void Random::Seed(uint64_t seed) { _state = seed; }

// splitmix64: every seed, 0 included, starts a full-period sequence.
uint64_t Random::next() {
  uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The high 32 bits times the count give an index without the bias of a modulo.
uint32_t Random::Below(uint32_t count) {
  return static_cast<uint32_t>(((next() >> 32) * static_cast<uint64_t>(count)) >> 32);
}

float Random::Value() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }

}  // namespace lb
