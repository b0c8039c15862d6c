/*
 * Draws a counter over itself on one terminal line. The caller asks progressLineWanted() first and
 * passes the answer in as `shown`; end() erases only what frameDone() drew.
 */
#include "headless/progress_line.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr double kRedrawSeconds = 0.1;

}  // namespace

bool progressLineWanted(int errorFd, int outputFd) {
  if (isatty(errorFd) == 0) return false;
  if (isatty(outputFd) == 0) return true;
  struct stat error;
  struct stat output;
  if (fstat(errorFd, &error) != 0 || fstat(outputFd, &output) != 0) return false;
  // Both are terminals here, and equal device numbers mean the same one.
  return error.st_rdev != output.st_rdev;
}

ProgressLine::ProgressLine(std::FILE* stream, bool shown, int total, Clock clock)
    : stream_(stream), shown_(shown), total_(total), clock_(clock) {}

void ProgressLine::frameDone(int done) {
  if (!shown_) return;
  const double now = clock_();
  // The first and last frames skip the time limit, so the final count is shown.
  if (drawn_ && done < total_ && now - lastDrawn_ < kRedrawSeconds) return;
  // Back to the line's start, the new text, and the rest of the old one cleared.
  std::fprintf(stream_, "\rquadrivue-render: frame %d of %d\033[K", done, total_);
  std::fflush(stream_);
  drawn_ = true;
  lastDrawn_ = now;
}

void ProgressLine::end() {
  if (!drawn_) return;
  std::fputs("\r\033[K", stream_);
  std::fflush(stream_);
  drawn_ = false;
}
