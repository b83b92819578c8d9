#pragma once
// Command-line options of the `ledgeblade` executable.

#include <optional>
#include <string>
#include <vector>

namespace lb {

struct Options {
  bool help = false;
  bool headless = false;
  bool check = false;
  std::vector<std::string> checkPaths;  ///< empty: every scene and prefab under the assets root
  std::string scene;                    ///< a name under assets/scenes/ or a path; empty: the default scene
  int level = 0;                        ///< 1..11: stored as the progress before the start (Scene_1 by default)
  std::optional<long> frames;           ///< stop after this many frames
  std::string dumpPath;
  std::string inputPath;
  std::string recordPath;  ///< write what the player does as a scripted-input file
  std::string screenshotPath;
  std::string statsPath;  ///< write frame statistics as JSON at exit
  std::string assetsDir;
  bool fullscreen = false;
  bool mobile = false;  ///< behave as a touch device (the on-screen controls read touches)
  bool inspector = false;  ///< start with the developer inspector shown (windowed runs only)
  int width = 1280, height = 720;
  bool sizeGiven = false;  ///< --size was given (else a player's session reopens at the last window's size)
};

/// Parses argv. On a bad option returns nullopt and says why in `error`.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string* error);
/// One line per option.
std::string HelpText();

/// Frames a headless run lasts when `--frames` is not given.
inline constexpr long kDefaultHeadlessFrames = 600;

}  // namespace lb
