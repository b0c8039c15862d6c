// quadrivue: the interactive viewer. The process ends inside the toolkit's
// main loop when the window is closed.
#include "app/startup.h"

int main(int argc, char** argv) {
  runViewer(&argc, argv);
  return 0;
}
