// quadrivue: the interactive viewer. The process ends inside the toolkit's
// main loop when the window is closed, or destroyed by another client.
#include "app/startup.h"
#include "desktop/lost_report.h"
#include "desktop/standard_streams.h"
#include "desktop/window_destroyed.h"

int main(int argc, char** argv) {
  openClosedStandardStreams();
  failWhenReportIsLost();
  runViewer(&argc, argv, endWhenWindowIsDestroyed);
  return 0;
}
