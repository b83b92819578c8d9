#pragma once
// Runs the game: opens the window (or runs headless), loads the start scene and steps frames until the window
// closes, the frame budget is spent or the game asks to quit.

#include "app/options.hpp"

namespace lb {

/// The scene the game starts in when `--scene` is not given.
inline constexpr const char* kDefaultScene = "Splash";
inline constexpr const char* kFallbackScene = "sample";
/// Preference keys of the window size a player's session left (pixels; the fullscreen state is a setting).
inline constexpr const char* kWindowWidthKey = "windowWidth";
inline constexpr const char* kWindowHeightKey = "windowHeight";

/// Returns the process exit code; in the browser it returns 0 at once and the page's frame loop runs the game.
int RunGame(const Options& options);
/// `--check`: prints one line per error; 0 when everything is valid.
int RunCheck(const Options& options);

}  // namespace lb
