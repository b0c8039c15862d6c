// quadrivue: the interactive viewer. The process ends inside the toolkit's
// main loop when the window is closed, or destroyed by another client.
#include "app/startup.h"
#include "desktop/window_destroyed.h"
#include "posix/lost_report.h"
#include "posix/standard_streams.h"

int main(int argc, char** argv) {
  openClosedStandardStreams();
  failWhenReportIsLost();
  runViewer(&argc, argv, endWhenWindowIsDestroyed);
  return 0;
}
