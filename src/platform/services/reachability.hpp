#pragma once
// Whether the network is reachable. The desktop never probes the network: this is a flag, reachable unless
// ServiceSettings or a test says otherwise.

#include "platform/core/world.hpp"

namespace lb {

class Reachability : public WorldService {
 public:
  explicit Reachability(World& world);

  /// Whether the network can be reached now (no probe: the last value set).
  bool IsReachable() const { return _reachable; }
  /// Tests and the developer overlay switch the network off and on.
  void setReachable(bool reachable) { _reachable = reachable; }

 private:
  bool _reachable = true;
};

}  // namespace lb
