#pragma once
// Frame statistics for `--stats FILE`: per frame the CPU time of the step, the heap allocations made in it and,
// with a window, the renderer's draw calls and triangles; summed up over every frame after the first 60 (loading
// and warm-up) as JSON.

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
  };

  /// Adds one frame's figures.
  void record(const Frame& frame);
  /// The frames counted so far (after the warm-up).
  size_t frames() const { return _frames.size(); }
  /// {"frames": N, "drawCalls": {"mean", "max"}, "triangles": {"mean", "max"}, "cpuFrameMs": {"mean", "p95"},
  ///  "allocationsPerFrame": {"mean", "max"}}; figures that do not apply (draw calls headless, all of them
  /// without a counted frame) are null.
  std::string json() const;
  /// Writes `json()` to `path`; false with a message naming the file when it cannot.
  bool write(const std::string& path, std::string* error) const;

 private:
  long _seen = 0;
  std::vector<Frame> _frames;
};

}  // namespace lb
