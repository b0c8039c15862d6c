// Runs a tool or an installed program to the end, as a shell would: in a
// working directory, with extra environment variables, its standard output
// and standard error captured. A run that takes longer than its time limit
// is killed and reported as not run, so a hang fails the test instead of
// stalling it.
#pragma once

#include <string>
#include <vector>

struct CommandRun {
  bool ran = false;  // false: it could not be started, it was killed, or it hung
  int exitCode = -1;
  std::string out;
  std::string err;
};

// `argv[0]` is looked up on PATH unless it holds a '/'. `environment`
// entries are "NAME=value". An empty `workDir` keeps the test's own.
CommandRun runCommand(const std::vector<std::string>& argv, const std::string& workDir = "",
                      const std::vector<std::string>& environment = {},
                      double timeoutSeconds = 120.0);

// What a failed run said, for a test's failure message.
std::string describe(const CommandRun& run);
