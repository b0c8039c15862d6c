#include "posix/lost_report.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/console.h"

namespace {

bool reportLost = false;

void onReportLost() {
  reportLost = true;
  std::fputs("quadrivue: cannot write the console report to standard output\n", stderr);
}

// The toolkit ends the process with exit(0) when the window is closed; the
// first handler registered runs last, after every stream is as flushed as it
// can be, and only it can still change the status.
void endWithReportStatus() {
  noteConsoleWritten();
  if (reportLost) _exit(1);
}

}  // namespace

void failWhenReportIsLost() {
  setConsoleLostHandler(onReportLost);
  std::atexit(endWithReportStatus);
}

int reportExitStatus() { return reportLost ? 1 : 0; }
