/*
 * Collects figures for each frame of a run and sums them up as JSON. record() drops the warm-up
 * frames and stores the rest; json() then splits the stored frames into one list per figure,
 * leaving out values a frame does not have, and write() puts that text into a file. Calling
 * reserve() first matters for the memory figures, because it also empties the list of frames.
 */
#include "app/frame_stats.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace lb {

std::optional<size_t> FrameStats::readResidentKb() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // "SIZE RESIDENT SHARED ..." in pages.
  const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // Room for the first two numbers with plenty to spare; one byte is kept back for the terminator
  // that strtoul needs.
  char text[128];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return std::nullopt;
  text[n] = 0;
  char* end = nullptr;
  // Parsed only to move end past the first number; its value is not used.
  std::strtoul(text, &end, 10);
  const char* resident = end;
  const unsigned long pages = std::strtoul(resident, &end, 10);
  // strtoul leaves end at its start when it finds no digits, which tells a missing number from a
  // real 0.
  if (end == resident) return std::nullopt;
  // With 4096-byte pages, 2500 pages give 10000 kB.
  return pages * size_t(sysconf(_SC_PAGESIZE)) / 1024;
#else
  return std::nullopt;
#endif
}

void FrameStats::reserve(size_t frames) {
  // Filled, then emptied: the capacity stays, and its pages are resident from now on.
  _frames.assign(std::min<size_t>(frames, 1'000'000), Frame{});
  _frames.clear();
}

void FrameStats::record(const Frame& frame) {
  // The count goes up after the comparison, so calls 1 to 60 are dropped and call 61 is the first
  // one stored.
  if (_seen++ < kWarmupFrames) return;
  _frames.push_back(frame);
}

namespace {

using Json = nlohmann::ordered_json;

Json mean(const std::vector<double>& values) {
  if (values.empty()) return nullptr;
  double sum = 0;
  for (double v : values) sum += v;
  return sum / double(values.size());
}

// The most of values[from, to); null for none.
Json maxOf(const std::vector<double>& values, size_t from, size_t to) {
  if (from >= to) return nullptr;
  return *std::max_element(values.begin() + long(from), values.begin() + long(to));
}

Json meanAndMax(const std::vector<double>& values) {
  return {{"mean", mean(values)}, {"max", maxOf(values, 0, values.size())}};
}

// The nearest-rank percentile.
double percentile(std::vector<double> values, double p) {
  // Sorts its own copy, so the caller's order stays. The list must not be empty; json() checks
  // that before calling.
  std::sort(values.begin(), values.end());
  // For p = 95, 100 values give rank 95, index 94, while 10 values give ceil(9.5) = 10, the
  // largest.
  const size_t rank = size_t(std::ceil(p / 100 * double(values.size())));
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

}  // namespace

std::string FrameStats::json() const {
  std::vector<double> drawCalls, triangles, cpu, allocations, resident;
  for (const Frame& f : _frames) {
    if (f.drawCalls) drawCalls.push_back(*f.drawCalls);
    if (f.triangles) triangles.push_back(*f.triangles);
    if (f.residentKb) resident.push_back(double(*f.residentKb));
    cpu.push_back(f.cpuMs);
    allocations.push_back(double(f.allocations));
  }
  Json out;
  out["frames"] = _frames.size();
  out["drawCalls"] = meanAndMax(drawCalls);
  out["triangles"] = meanAndMax(triangles);
  out["cpuFrameMs"] = {{"mean", mean(cpu)}, {"p95", cpu.empty() ? Json() : Json(percentile(cpu, 95))}};
  out["allocationsPerFrame"] = meanAndMax(allocations);
  // Rounds down, so fewer than 4 readings give 0 and both quarter ranges are empty, which maxOf
  // turns into null.
  const size_t quarter = resident.size() / 4;  // growth shows as a last quarter above the first
  out["residentKb"] = {{"firstQuarterMax", maxOf(resident, 0, quarter)},
                       {"lastQuarterMax", maxOf(resident, resident.size() - quarter, resident.size())},
                       {"max", maxOf(resident, 0, resident.size())}};
  return out.dump(2) + "\n";
}

bool FrameStats::write(const std::string& path, std::string* error) const {
  std::ofstream file(path);
  file << json();
  // Flushing here brings out a failed write before the result is returned; a file that did not
  // open fails the same test.
  if (file.flush()) return true;
  if (error) *error = path + ": cannot write the frame statistics";
  return false;
}

}  // namespace lb
