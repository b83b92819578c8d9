#include "app/frame_stats.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace lb {

void FrameStats::record(const Frame& frame) {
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

Json meanAndMax(const std::vector<double>& values) {
  return {{"mean", mean(values)},
          {"max", values.empty() ? Json() : Json(*std::max_element(values.begin(), values.end()))}};
}

// The nearest-rank percentile.
double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const size_t rank = size_t(std::ceil(p / 100 * double(values.size())));
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

}  // namespace

std::string FrameStats::json() const {
  std::vector<double> drawCalls, triangles, cpu, allocations;
  for (const Frame& f : _frames) {
    if (f.drawCalls) drawCalls.push_back(*f.drawCalls);
    if (f.triangles) triangles.push_back(*f.triangles);
    cpu.push_back(f.cpuMs);
    allocations.push_back(double(f.allocations));
  }
  Json out;
  out["frames"] = _frames.size();
  out["drawCalls"] = meanAndMax(drawCalls);
  out["triangles"] = meanAndMax(triangles);
  out["cpuFrameMs"] = {{"mean", mean(cpu)}, {"p95", cpu.empty() ? Json() : Json(percentile(cpu, 95))}};
  out["allocationsPerFrame"] = meanAndMax(allocations);
  return out.dump(2) + "\n";
}

bool FrameStats::write(const std::string& path, std::string* error) const {
  std::ofstream file(path);
  file << json();
  if (file.flush()) return true;
  if (error) *error = path + ": cannot write the frame statistics";
  return false;
}

}  // namespace lb
