#pragma once
// Counts heap allocations made by this process: include in exactly one benchmark source per program, then read
// `AllocationCount()` around the code that must not allocate.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace lb::bench {
inline std::atomic<size_t> g_allocations{0};
inline size_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace lb::bench

void* operator new(std::size_t size) {
  lb::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
