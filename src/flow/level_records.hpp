#pragma once
// What the player achieved, kept beside "level" in the preferences: the highest level reached ("highestLevel",
// an index 0..10) and, per level number N (1..11), the best time in milliseconds ("levelN.time") and the most
// coins taken in a finished run of it ("levelN.coins", of "levelN.coinsTotal"). "level" itself still starts over
// at 0 after the last level; these do not.

#include <string>

namespace lb {

class Preferences;

struct LevelRecord {
  int bestMillis = -1;  ///< -1: never finished
  int coins = 0;
  int coinsTotal = 0;
  bool finished() const { return bestMillis >= 0; }
};

/// The highest level index reached: the stored one, and never below the current "level".
int HighestLevel(const Preferences& prefs);
/// The record of a level index (0..10).
LevelRecord LoadRecord(const Preferences& prefs, int level);
/// Enters a finished run of a level index: a better time or more coins replace the record's, and the next
/// level (up to `lastLevel`) counts as reached.
void StoreFinish(Preferences& prefs, int level, int lastLevel, float seconds, int coins, int coinsTotal);
/// "1:02.5" (minutes, seconds, tenths).
std::string FormatTime(int millis);
/// "BEST 1:02.5   COINS 3/5", or "NOT FINISHED YET".
std::string FormatRecord(const LevelRecord& record);

}  // namespace lb
