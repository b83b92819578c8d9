#pragma once
// Runs the built executable and captures what it prints.

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace lb::testing {

struct ProgramResult {
  int exitCode = -1;
  std::string output;  ///< stdout and stderr together
};

/// Runs `ledgeblade ARGUMENTS`. A windowed run is not leak-checked under the sanitizers: SDL's D-Bus link and the
/// GL driver keep allocations until exit (our own code is checked by the headless runs). `dataDir` is where its
/// preferences live.
inline ProgramResult RunLedgeblade(const std::string& arguments, bool windowed = false, std::string dataDir = {}) {
  ProgramResult r;
  // Preferences and analytics of these runs go to a scratch folder of this test process (unless the test chose
  // one), never the user's.
  std::string data =
      (std::filesystem::temp_directory_path() / ("ledgeblade_test_data_" + std::to_string(::getpid()))).string();
  std::string command = dataDir.empty() ? "LEDGEBLADE_DATA_DIR=${LEDGEBLADE_DATA_DIR:-" + data + "} "
                                        : "LEDGEBLADE_DATA_DIR=" + dataDir + " ";
  if (windowed) command += "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 ";
  command += std::string(LB_EXECUTABLE) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
  int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace lb::testing
