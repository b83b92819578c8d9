#pragma once
// A process-wide count of heap allocations: the global operator new is replaced once, in the core library, so
// every program that links it counts. Read it before and after code that must not allocate; the difference is
// what that code allocated (on any thread). Under a sanitizer its own allocator takes over and the count stays 0.

#include <cstddef>

namespace lb {

/// Heap allocations (every form of operator new) made by this process so far.
size_t AllocationCount();

}  // namespace lb
