/*
 * Replaces the global operator new and delete with versions built on malloc and free. The replaced
 * forms of new end in allocate or allocateAligned, which report to count before they ask for
 * memory, so a failed request is counted as well. The counter and the hook are shared by all
 * threads, while the flag that marks a running hook belongs to each thread.
 */
#include "platform/core/allocation_count.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Relaxed: a counter read for statistics needs no ordering, and an uncontended relaxed add is a single instruction.
std::atomic<size_t> g_allocations{0};
std::atomic<lb::AllocationHook> g_hook{nullptr};
// Per thread, so a hook running on one thread doesn't hide the allocations of others.
thread_local bool t_inHook = false;

void count(std::size_t size) {
  // An allocation made by the hook comes back here; without this return it would call the hook
  // again without end.
  if (t_inHook) return;
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (lb::AllocationHook hook = g_hook.load(std::memory_order_relaxed)) {
    t_inHook = true;
    hook(size);
    t_inHook = false;
  }
}

void* allocate(std::size_t size) {
  count(size);
  // malloc(0) may return null, which would look like a failure, so an empty request asks for one
  // byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  count(size);
  // The size is rounded up below: 100 bytes at alignment 64 become 163 / 64 * 64 = 128.
  const std::size_t a = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace lb {
size_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
void SetAllocationHook(AllocationHook hook) { g_hook.store(hook, std::memory_order_relaxed); }
}  // namespace lb

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // The nothrow form must report failure as null, and an exception leaving a noexcept function
  // would end the program.
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }

// Memory from malloc and aligned_alloc is released by the same free, so the forms below can ignore
// size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
