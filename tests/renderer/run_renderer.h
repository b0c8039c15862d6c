// Runs the real quadrivue-render binary as a user would: in a working
// directory of the test's choosing, with its standard output and standard
// error captured, to the end.
#pragma once

#include <string>
#include <vector>

struct RenderRun {
  bool ran = false;  // false: it could not be started, or it hung
  int exitCode = -1;
  std::string out;
  std::string err;
};

// `fileSizeLimit` > 0 caps the size of any file the run writes (RLIMIT_FSIZE,
// with SIGXFSZ ignored so that a write simply fails).
RenderRun runRenderer(const std::vector<std::string>& args, const std::string& workDir,
                      long fileSizeLimit = 0);

// The lines of a text, without their newlines.
std::vector<std::string> linesOf(const std::string& text);

// The names in a directory, sorted, without "." and "..".
std::vector<std::string> directoryEntries(const std::string& path);
