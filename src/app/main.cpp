/*
 * Turns the command line into one run. Bad options and a missing assets folder end with exit code
 * 2 before anything starts; otherwise the exit code is that of the check or the game.
 */
#include "app/options.hpp"
#include "app/runner.hpp"
#include "platform/scene/assets.hpp"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  std::string error;
  std::optional<lb::Options> options = lb::ParseOptions(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "ledgeblade: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(lb::HelpText().c_str(), stdout);
    return 0;
  }
  // The root is set before either run below, since both read it.
  if (!options->assetsDir.empty()) {
    if (!std::filesystem::is_directory(options->assetsDir)) {
      std::fprintf(stderr, "ledgeblade: --assets %s is not a folder\n", options->assetsDir.c_str());
      return 2;
    }
    lb::Assets::setRoot(options->assetsDir);
  }
  if (options->check) return lb::RunCheck(*options);
  return lb::RunGame(*options);
}
