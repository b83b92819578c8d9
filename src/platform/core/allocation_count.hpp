#pragma once
// A process-wide count of heap allocations: the global operator new is replaced once, in the core library, so
// every program that links it counts. Read it before and after code that must not allocate; the difference is
// what that code allocated (on any thread). Under a sanitizer its own allocator takes over and the count stays 0.

#include <cstddef>

namespace lb {

/// Heap allocations (every form of operator new) made by this process so far.
size_t AllocationCount();

/// Called on every counted allocation while set, with its size in bytes, on the allocating thread (to find out
/// where code allocates: `allocation_trace.hpp`). Whatever the hook itself allocates is neither counted nor
/// reported. Null switches it off.
using AllocationHook = void (*)(size_t size);
void SetAllocationHook(AllocationHook hook);

}  // namespace lb
