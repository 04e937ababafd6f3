#pragma once

// Runs a shell command the way a developer types it and keeps what it printed.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace unpark::test_support {

struct RunResult {
  int exitCode = -1;
  std::string output;  // what the command wrote to its standard output
};

// `command` decides which streams reach the output ("... 2>&1" for both).
inline RunResult RunShellCommand(const std::string& command) {
  RunResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  std::size_t read = 0;
  while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    result.output.append(buffer.data(), read);
  const int status = ::pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace unpark::test_support
