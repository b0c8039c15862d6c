// ProgressLine: how far a run has come, as one line on standard error that
// is redrawn in place ("quadrivue-render: frame 12 of 201") and erased at the
// end, when standard error is a terminal. It is not drawn where it would
// garble the console report (standard output on the same terminal) or be
// kept as text (standard error to a file or a pipe).
#pragma once

#include <cstdio>

// Whether a progress line belongs on `errorFd`, given the console report's
// `outputFd`.
bool progressLineWanted(int errorFd, int outputFd);

class ProgressLine {
 public:
  // Seconds on a steady clock.
  using Clock = double (*)();

  // `total` frames; nothing is written when not `shown`.
  ProgressLine(std::FILE* stream, bool shown, int total, Clock clock);
  ~ProgressLine() { end(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // `done` frames of the total are finished. The line is redrawn at most ten
  // times a second, and for the last frame.
  void frameDone(int done);
  // Erases the line, so that what follows starts on a clean one.
  void end();

 private:
  std::FILE* stream_;
  bool shown_;
  int total_;
  Clock clock_;
  bool drawn_ = false;
  double lastDrawn_ = 0.0;
};
