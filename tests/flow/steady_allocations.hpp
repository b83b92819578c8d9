#pragma once
// Heap allocations in the steady frames of a scene being played, with where the first ones came from.
//
// Steady: every frame but those that load a scene (the level restarting after a death, a checkpoint respawn)
// and the `kSettleFrames` after each load, in which the new scene's objects start, the level object switches on
// and its characters warm their effect pools; and none from the frame in which play is over (the level won: the
// completion panel, the analytics event and the ad are a change of scene in all but name).

#include "platform/core/allocation_count.hpp"
#include "platform/core/allocation_trace.hpp"
#include "platform/core/world.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lb::test {

class SteadyAllocations {
 public:
  /// Frames after a scene load that are not steady.
  static constexpr uint64_t kSettleFrames = 2;

  /// `marker` names an object every scene of the run has (the hero): when it goes, a scene was loaded. Play is
  /// over once `over` holds. Allocations whose call chain passes through a function whose name contains one of
  /// `except` are counted apart, not reported (of the first `AllocationTrace::kKept` of a frame; any beyond those
  /// are reported).
  SteadyAllocations(World& world, std::string marker, std::function<bool(World&)> over,
                    std::vector<std::string> except = {})
      : _world(world), _marker(std::move(marker)), _over(std::move(over)), _except(std::move(except)) {
    sawLoad();
  }

  /// Plays one frame and counts its allocations when it is steady.
  void step() {
    const uint64_t frame = _world.time().frameCount;
    const size_t before = AllocationCount();
    AllocationTrace::Start();
    _world.step();
    AllocationTrace::Stop();
    const size_t made = AllocationCount() - before;
    if (!_marked) sawLoad();
    _stopped = _stopped || _over(_world);
    const bool steady = !_stopped && _marked && frame >= _settledFrom;
    if (!steady || made == 0) return;
    std::vector<std::string> where = AllocationTrace::Where(kDepth);
    const size_t excused = std::erase_if(where, [&](const std::string& chain) {
      return std::any_of(_except.begin(), _except.end(),
                         [&](const std::string& name) { return chain.find(name) != std::string::npos; });
    });
    _excused += excused;
    const size_t count = made - excused;
    if (count == 0) return;
    _reported += count;
    if (_found.size() < kReported) _found.push_back({frame, count, std::move(where)});
  }
  /// Allocations in steady frames so far that were reported (all of them when no `except` was given).
  size_t reported() const { return _reported; }
  /// Allocations in steady frames so far that passed through one of `except`.
  size_t excused() const { return _excused; }
  /// Empty when no steady frame allocated; else the first allocating frames, each with its count and the
  /// innermost game functions of its first allocations ("frame 812: 36 allocations; lb::World::Clone < ...").
  std::string report() const {
    std::string text;
    for (const Found& f : _found) {
      text += "frame " + std::to_string(f.frame) + ": " + std::to_string(f.count) + " allocations";
      std::vector<std::string> distinct;
      for (const std::string& w : f.where)
        if (distinct.size() < kChains && std::find(distinct.begin(), distinct.end(), w) == distinct.end())
          distinct.push_back(w);
      for (const std::string& w : distinct) text += "\n    " + w;
      text += "\n";
    }
    return text;
  }

 private:
  static constexpr size_t kReported = 3;  ///< allocating frames described
  static constexpr size_t kChains = 4;    ///< distinct call chains shown per frame
  static constexpr int kDepth = 6;        ///< functions per call chain
  struct Found {
    uint64_t frame;
    size_t count;
    std::vector<std::string> where;
  };
  void sawLoad() {
    _marked = _world.Find(_marker);
    _settledFrom = _world.time().frameCount + kSettleFrames;
  }

  World& _world;
  std::string _marker;
  std::function<bool(World&)> _over;
  std::vector<std::string> _except;
  Ref<GameObject> _marked;
  uint64_t _settledFrom = 0;
  bool _stopped = false;
  size_t _reported = 0;
  size_t _excused = 0;
  std::vector<Found> _found;
};

}  // namespace lb::test
