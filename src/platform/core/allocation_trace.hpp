#pragma once
// Where code allocates: while a trace runs, every counted allocation (`allocation_count.hpp`) keeps the call stack
// it came from, the first `kKept` of them in full. Tests and benchmarks that must not allocate name the culprit
// with it ("lb::EffectPool::take < lb::EffectPool::Spawn < ..."). One trace at a time in the process.

#include <cstddef>
#include <string>
#include <vector>

namespace lb {

class AllocationTrace {
 public:
  /// Call stacks kept per trace; later allocations are only counted.
  static constexpr int kKept = 256;

  /// Starts a trace, forgetting the last one.
  static void Start();
  /// Ends the trace; the allocations it saw (kept or not).
  static size_t Stop();
  /// For each kept allocation of the last trace, its innermost `depth` functions of the game and engine (the lb
  /// namespace; the standard library and unnamed helpers left out), innermost first, joined by " < ".
  static std::vector<std::string> Where(int depth = 4);
};

}  // namespace lb
