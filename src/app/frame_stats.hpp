#pragma once
// Frame statistics for `--stats FILE`: per frame the CPU time of the step, the heap allocations made in it, the
// process's resident memory after it and, with a window, the renderer's draw calls and triangles; summed up over
// every frame after the first 60 (loading and warm-up) as JSON.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lb {

class FrameStats {
 public:
  /// Frames at the start that are left out of the figures.
  static constexpr int kWarmupFrames = 60;

  struct Frame {
    double cpuMs = 0;
    size_t allocations = 0;
    std::optional<int> drawCalls, triangles;  ///< none headless
    std::optional<size_t> residentKb;         ///< none where the system does not tell
  };

  /// The process's resident memory in kB from /proc/self/statm, read without allocating; none elsewhere.
  static std::optional<size_t> readResidentKb();

  /// Takes and touches the room for `frames` frames now (up to a million), so that the figures' own storage does
  /// not make resident memory grow during the run.
  void reserve(size_t frames);

  /// Adds one frame's figures.
  void record(const Frame& frame);
  /// The frames counted so far (after the warm-up).
  size_t frames() const { return _frames.size(); }
  /// {"frames": N, "drawCalls": {"mean", "max"}, "triangles": {"mean", "max"}, "cpuFrameMs": {"mean", "p95"},
  ///  "allocationsPerFrame": {"mean", "max"}, "residentKb": {"firstQuarterMax", "lastQuarterMax", "max"}}, the
  /// quarters being those of the counted frames; figures that do not apply (draw calls headless, memory off
  /// Linux, quarters of fewer than 4 frames, all of them without a counted frame) are null.
  std::string json() const;
  /// Writes `json()` to `path`; false with a message naming the file when it cannot.
  bool write(const std::string& path, std::string* error) const;

 private:
  long _seen = 0;
  std::vector<Frame> _frames;
};

}  // namespace lb
