#pragma once
// Heap allocations made by this process, for benchmarks that check code does not allocate: the core library's
// count (`platform/core/allocation_count.hpp`), which every program linking it keeps.

#include "platform/core/allocation_count.hpp"

namespace lb::bench {
inline size_t AllocationCount() { return lb::AllocationCount(); }
}  // namespace lb::bench
