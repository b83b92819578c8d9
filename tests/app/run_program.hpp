#pragma once
// Runs the built executable and captures what it prints.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace lb::testing {

struct ProgramResult {
  int exitCode = -1;
  std::string output;  ///< stdout and stderr together
};

inline ProgramResult RunLedgeblade(const std::string& arguments) {
  ProgramResult r;
  std::string command = std::string(LB_EXECUTABLE) + " " + arguments + " 2>&1";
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
