/*
 * Records call stacks through the allocation hook and turns them into function names later. Start
 * arms the hook, record then stores raw return addresses on the allocating thread, Stop disarms
 * it, and Where does the costly symbol lookup. Call Where after Stop, since it reads the same
 * storage that record fills.
 */
#include "platform/core/allocation_trace.hpp"

#include "platform/core/allocation_count.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

#if __has_include(<execinfo.h>)
#include <cxxabi.h>
#include <execinfo.h>
#define LB_HAS_BACKTRACE 1
#endif

namespace lb {

namespace {

constexpr int kFrames = 32;

struct Kept {
  void* frames[kFrames];
  int count;
};

// Filled from inside operator new: fixed storage only.
Kept g_kept[AllocationTrace::kKept];
// Serves as both total and next free slot, so it can grow past kKept.
std::atomic<size_t> g_seen{0};

void record(size_t) {
  // The atomic add hands each thread its own slot, so two threads never write the same entry.
  const size_t n = g_seen.fetch_add(1, std::memory_order_relaxed);
  if (n >= static_cast<size_t>(AllocationTrace::kKept)) return;
#ifdef LB_HAS_BACKTRACE
  g_kept[n].count = backtrace(g_kept[n].frames, kFrames);
#else
  // Without stack support an entry stays empty, and Where reports its placeholder text for it.
  g_kept[n].count = 0;
#endif
}

#ifdef LB_HAS_BACKTRACE
/// "lib.so(_ZN2lb5World5CloneERNS_10GameObjectE+0x4c) [0x...]" → "lb::World::Clone"; empty when unnamed or
/// outside the lb namespace.
std::string gameFunction(const char* symbol) {
  const char* open = std::strchr(symbol, '(');
  const char* end = open ? std::strpbrk(open, "+)") : nullptr;
  // An unnamed frame such as "lib.so(+0x4c)" has nothing between the bracket and the plus.
  if (!open || !end || end == open + 1) return {};
  std::string mangled(open + 1, end);
  int status = 0;
  // The demangler returns a malloc'd string, hence free as the deleter.
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                   &std::free);
  if (status != 0 || !name) return {};
  std::string readable = name.get();
  if (readable.rfind("lb::", 0) != 0 || readable.rfind("lb::AllocationTrace", 0) == 0) return {};
  // The argument list only makes the chain long.
  int angle = 0;
  // Brackets inside template arguments don't end the name: "lb::Pool<void (int)>::Take(int)"
  // becomes "lb::Pool<void (int)>::Take".
  for (size_t i = 0; i < readable.size(); ++i) {
    if (readable[i] == '<') ++angle;
    else if (readable[i] == '>') --angle;
    else if (readable[i] == '(' && angle == 0) return readable.substr(0, i);
  }
  return readable;
}
#endif

}  // namespace

void AllocationTrace::Start() {
  g_seen.store(0, std::memory_order_relaxed);
#ifdef LB_HAS_BACKTRACE
  // Runs once per process, and before the hook is set, so that loading doesn't happen inside a
  // recorded allocation.
  static const bool unwinderLoaded = [] {
    void* frame[1];
    return backtrace(frame, 1) >= 0;  // its first call loads the unwinder, which allocates
  }();
  (void)unwinderLoaded;
#endif
  SetAllocationHook(record);
}

size_t AllocationTrace::Stop() {
  SetAllocationHook(nullptr);
  return g_seen.load(std::memory_order_relaxed);
}

std::vector<std::string> AllocationTrace::Where(int depth) {
  std::vector<std::string> out;
  // The total may exceed the slots, so only filled ones are read.
  const size_t kept = std::min(g_seen.load(std::memory_order_relaxed), static_cast<size_t>(kKept));
  for (size_t k = 0; k < kept; ++k) {
    std::string chain;
#ifdef LB_HAS_BACKTRACE
    // One malloc'd block holds the whole array with its strings, so a single free releases it. If
    // it is null, the loop is skipped and the placeholder is used.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(g_kept[k].frames, g_kept[k].count),
                                                         &std::free);
    int found = 0;
    // Frames come innermost first, and only named ones count towards depth.
    for (int i = 0; symbols && i < g_kept[k].count && found < depth; ++i) {
      std::string f = gameFunction(symbols.get()[i]);
      if (f.empty()) continue;
      chain += (found++ ? " < " : "") + f;
    }
#endif
    out.push_back(chain.empty() ? "(no game function on the stack)" : chain);
  }
  return out;
}

}  // namespace lb
