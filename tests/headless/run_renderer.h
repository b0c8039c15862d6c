// Runs the real quadrivue-render binary as a user would: in a working
// directory of the test's choosing, with its standard output and standard
// error captured, to the end.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct RenderRun {
  bool ran = false;  // false: it could not be started, or it hung
  int exitCode = -1;
  int signal = 0;  // the signal that ended it; 0 when it exited
  std::string out;
  std::string err;
};

struct RunSettings {
  // > 0 caps the size of any file the run writes (RLIMIT_FSIZE, with SIGXFSZ
  // ignored so that a write simply fails).
  long fileSizeLimit = 0;
  // > 0 caps the run's address space in bytes (RLIMIT_AS, as `ulimit -v`).
  long addressSpaceLimit = 0;
  // Standard output goes here instead of being captured (out stays empty).
  std::string stdoutPath;
  // `signal` is sent once `signalWhen`, asked every millisecond while the
  // run lasts, returns true.
  int signal = 0;
  std::function<bool()> signalWhen;
  // Standard error is a terminal (a pseudo-terminal whose output is err).
  bool stderrTerminal = false;
  // Ignored from the start, as nohup or a shell's background job leaves them.
  std::vector<int> ignoredSignals;
};

RenderRun runRenderer(const std::vector<std::string>& args, const std::string& workDir,
                      const RunSettings& settings);
RenderRun runRenderer(const std::vector<std::string>& args, const std::string& workDir,
                      long fileSizeLimit = 0);

// A run on `collection` that is meant to succeed: it must run to its end
// with status 0 and nothing on standard error, checked without stopping the
// test, so that it goes on to say what was written.
RenderRun renderSucceeding(const std::string& collection, const std::vector<std::string>& args,
                           const std::string& workDir);

// The lines of a text, without their newlines.
std::vector<std::string> linesOf(const std::string& text);
