// HeldReport: the console report of frames drawn before their files are
// written, kept in memory while it lives (the console points at it) and
// handed out frame by frame, to be written when each frame's turn comes: a
// run whose frame fails still ends its report with that frame's.
#pragma once

#include <cstdio>
#include <string>

class HeldReport {
 public:
  HeldReport();
  // The console back on standard output; what was not taken is dropped.
  ~HeldReport();
  HeldReport(const HeldReport&) = delete;
  HeldReport& operator=(const HeldReport&) = delete;

  // What the console was given since the last call.
  std::string take();

 private:
  std::string text_;
  std::FILE* stream_;
};

// `text` on standard output, flushed.
void writeReport(const std::string& text);
