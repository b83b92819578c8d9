#pragma once
// A component that records every hook it receives into a shared journal, for lifecycle and frame-order tests.

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

#include <string>
#include <vector>

namespace lb {

struct Journal {
  std::vector<std::string> lines;
  void add(std::string s) { lines.push_back(std::move(s)); }
  std::string joined() const {
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : " ") + l;
    return out;
  }
  void clear() { lines.clear(); }
};

inline Journal& journal() {
  static Journal j;
  return j;
}

class Probe : public Component {
  LB_COMPONENT(Probe)
 public:
  std::string Label = "p";
  Ref<GameObject> Target;
  Ref<Probe> Partner;
  int Received = 0;
  float LastNumber = 0;
  void Ping() { ++Received; journal().add(Label + ".Ping"); }
  void Number(float f) { LastNumber = f; journal().add(Label + ".Number"); }

 protected:
  void Awake() override { journal().add(Label + ".Awake"); }
  void OnEnable() override { journal().add(Label + ".OnEnable"); }
  void Start() override { journal().add(Label + ".Start"); }
  void Update() override { journal().add(Label + ".Update"); }
  void LateUpdate() override { journal().add(Label + ".LateUpdate"); }
  void FixedUpdate() override { journal().add(Label + ".FixedUpdate"); }
  void OnDisable() override { journal().add(Label + ".OnDisable"); }
  void OnDestroy() override { journal().add(Label + ".OnDestroy"); }
};

/// A component with no per-frame hooks: it must never be walked.
class Quiet : public Component {
  LB_COMPONENT(Quiet)
 public:
  int Value = 0;
};

}  // namespace lb
