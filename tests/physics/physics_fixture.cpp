/*
 * Turns trigger callbacks into "kind:name" strings kept in the order they arrive, which tests
 * count by exact match or read as one space-separated line; the optional hook runs once the string
 * is stored.
 */
#include "physics_fixture.hpp"

#include <algorithm>

namespace lb::test {

LB_REGISTER_COMPONENT(TriggerLog) {}

int TriggerLog::count(const std::string& line) const {
  return static_cast<int>(std::count(events.begin(), events.end(), line));
}

std::string TriggerLog::joined() const {
  std::string out;
  for (const auto& e : events) out += (out.empty() ? "" : " ") + e;
  return out;
}

void TriggerLog::record(const std::string& kind, Collider& other) {
  events.push_back(kind + ":" + other.gameObject().name());
  if (then) then(kind, other);
}

}  // namespace lb::test
