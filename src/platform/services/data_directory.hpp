#pragma once
// Where the game keeps what belongs to the player (preferences, the analytics log).

#include <filesystem>

namespace lb {

/// $LEDGEBLADE_DATA_DIR if set; else $XDG_DATA_HOME/ledgeblade (when absolute); else ~/.local/share/ledgeblade;
/// else ./ledgeblade-data when there is no home. Not created here: writers create it when they first write.
std::filesystem::path DefaultDataDirectory();

}  // namespace lb
