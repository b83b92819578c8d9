#include "platform/core/routine.hpp"

#include <new>

namespace lb {

namespace {

// Blocks come in steps of one cache line; frames of the game's routines are a few hundred bytes.
constexpr size_t kGrain = 64;
constexpr size_t kSizes = 32;  // blocks up to 2 KiB

struct FreeBlock {
  FreeBlock* next;
};

alignas(kGrain) std::byte g_arena[RoutineFrames::kArenaBytes];
size_t g_used = 0;
FreeBlock* g_free[kSizes] = {};

/// The block size that holds `size` bytes, as an index (0: 64 bytes); `kSizes` or more: too large.
size_t sizeIndex(size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

bool inArena(const void* p) {
  const auto* b = static_cast<const std::byte*>(p);
  return b >= g_arena && b < g_arena + RoutineFrames::kArenaBytes;
}

}  // namespace

void* RoutineFrames::Allocate(size_t size) {
  const size_t index = sizeIndex(size);
  if (index < kSizes) {
    if (FreeBlock* block = g_free[index]) {
      g_free[index] = block->next;
      return block;
    }
    const size_t bytes = (index + 1) * kGrain;
    if (g_used + bytes <= kArenaBytes) {
      void* block = g_arena + g_used;
      g_used += bytes;
      return block;
    }
  }
  return ::operator new(size);
}

void RoutineFrames::Free(void* frame, size_t size) {
  if (!inArena(frame)) {
    ::operator delete(frame);
    return;
  }
  const size_t index = sizeIndex(size);
  g_free[index] = ::new (frame) FreeBlock{g_free[index]};
}

size_t RoutineFrames::ArenaUsed() { return g_used; }

}  // namespace lb
