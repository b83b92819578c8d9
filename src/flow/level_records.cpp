/*
 * Keeps the per-level records as separate integer preferences and turns them into text.
 * StoreFinish compares a run with what LoadRecord returns and writes the improvements, while
 * HighestLevel supplies the progress that unlocks levels. A best time of -1 marks a level as never
 * finished.
 */
#include "flow/level_records.hpp"

#include "platform/services/preferences.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lb {

namespace {
// Level arguments are indices but keys count from 1: index 0 with "time" gives "level1.time".
std::string keyOf(int level, const char* what) { return "level" + std::to_string(level + 1) + "." + what; }
}  // namespace

int HighestLevel(const Preferences& prefs) { return std::max(prefs.GetInt("highestLevel"), prefs.GetInt("level")); }

LevelRecord LoadRecord(const Preferences& prefs, int level) {
  LevelRecord r;
  r.bestMillis = prefs.GetInt(keyOf(level, "time"), -1);
  r.coins = prefs.GetInt(keyOf(level, "coins"));
  r.coinsTotal = prefs.GetInt(keyOf(level, "coinsTotal"));
  return r;
}

void StoreFinish(Preferences& prefs, int level, int lastLevel, float seconds, int coins, int coinsTotal) {
  LevelRecord r = LoadRecord(prefs, level);
  int millis = static_cast<int>(std::lround(std::max(seconds, 0.0f) * 1000));
  // Time and coins are judged separately against the record as it was before this call, so the two
  // bests may come from different runs. A first finish stores both, even with 0 coins.
  if (!r.finished() || millis < r.bestMillis) prefs.SetInt(keyOf(level, "time"), millis);
  if (!r.finished() || coins > r.coins) prefs.SetInt(keyOf(level, "coins"), coins);
  prefs.SetInt(keyOf(level, "coinsTotal"), std::max(coinsTotal, coins));
  // Progress never drops when an early level is replayed, and it stops at the last index: level 10
  // with lastLevel 10 gives min(11, 10) = 10.
  prefs.SetInt("highestLevel", std::max(HighestLevel(prefs), std::min(level + 1, lastLevel)));
}

std::string FormatTime(int millis) {
  char text[32];
  // Tenths are cut off, not rounded: 62599 ms gives 625 tenths, so 1 minute, 62 % 60 = 2 seconds
  // and 5 tenths, "1:02.5".
  int tenths = std::max(millis, 0) / 100;
  std::snprintf(text, sizeof text, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

std::string FormatRecord(const LevelRecord& record) {
  if (!record.finished()) return "NOT FINISHED YET";
  return "BEST " + FormatTime(record.bestMillis) + "   COINS " + std::to_string(record.coins) + "/" +
         std::to_string(record.coinsTotal);
}

}  // namespace lb
