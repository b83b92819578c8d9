#pragma once
// Timed routines as C++20 coroutines, owned by a component and resumed by the world after `Update`.
//
//   Routine Door::open() {
//     co_await WaitForSeconds{2};   // game seconds
//     co_await NextFrame{};
//     co_await EndOfFrame{};        // after rendering, before destructions
//     co_await slide();             // another routine, run to its end inline
//   }
//   StartCoroutine(open());
//
// A routine's frame comes from `RoutineFrames`, not the heap, so starting one in play allocates nothing.

#include "platform/core/coroutine.hpp"
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace lb {

struct WaitForSeconds {
  float seconds;
};
struct NextFrame {};
struct EndOfFrame {};

/// What the outermost routine is waiting for; shared by the routines nested in it.
struct RoutineWait {
  enum class Kind { None, Seconds, Frame, EndOfFrame } kind = Kind::None;
  double until = 0;           ///< game time, for Seconds
  uint64_t frame = 0;         ///< frame in which the wait began, for Frame
  std::coroutine_handle<> leaf;  ///< the innermost routine to resume
};

/// Where routine frames live: blocks of one fixed arena, kept by size for the next frame of that size when a
/// routine ends. A frame larger than the largest block, or one that finds the arena full, comes from the heap.
/// Routines run on the game's one thread.
namespace RoutineFrames {
/// Bytes of the arena.
inline constexpr size_t kArenaBytes = 256 * 1024;
/// Room for `size` bytes.
void* Allocate(size_t size);
/// Gives back what `Allocate(size)` gave.
void Free(void* frame, size_t size);
/// Arena bytes handed out at least once (tests).
size_t ArenaUsed();
}  // namespace RoutineFrames

double routineGameTime();   ///< the running world's game time
uint64_t routineFrameCount();  ///< the running world's frame count

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineWait* wait = nullptr;  ///< set by the scheduler (outermost) or by the awaiting parent
    std::coroutine_handle<> continuation;

    static void* operator new(size_t size) { return RoutineFrames::Allocate(size); }
    static void operator delete(void* frame, size_t size) { RoutineFrames::Free(frame, size); }

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    struct WaitAwaiter {
      RoutineWait* wait;
      RoutineWait value;
      bool await_ready() { return false; }
      void await_suspend(std::coroutine_handle<> h) {
        *wait = value;
        wait->leaf = h;
      }
      void await_resume() {}
    };
    WaitAwaiter await_transform(WaitForSeconds w) {
      return {wait, {RoutineWait::Kind::Seconds, routineGameTime() + w.seconds, 0, {}}};
    }
    WaitAwaiter await_transform(NextFrame) { return {wait, {RoutineWait::Kind::Frame, 0, routineFrameCount(), {}}}; }
    WaitAwaiter await_transform(EndOfFrame) { return {wait, {RoutineWait::Kind::EndOfFrame, 0, 0, {}}}; }

    struct ChildAwaiter;
    /// Awaiting another routine runs it inline until it ends.
    ChildAwaiter await_transform(Routine child);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  ~Routine() { reset(); }

  bool done() const { return !_h || _h.done(); }
  std::coroutine_handle<promise_type> handle() const { return _h; }

 private:
  friend struct promise_type;
  explicit Routine(std::coroutine_handle<promise_type> h) : _h(h) {}
  void reset() {
    if (_h) _h.destroy();
    _h = {};
  }
  std::coroutine_handle<promise_type> _h;
};

struct Routine::promise_type::ChildAwaiter {
  Routine child;
  RoutineWait* wait;
  bool await_ready() { return child.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) {
    child._h.promise().wait = wait;
    child._h.promise().continuation = parent;
    return child._h;
  }
  void await_resume() {}
};

inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
  return {std::move(child), wait};
}

}  // namespace lb
