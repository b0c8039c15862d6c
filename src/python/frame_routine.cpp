// The module's frame routine, which the input callbacks call after every key
// and drag: the frame's scene built as every program builds it and its
// console report written from it. Nothing is drawn; pictures are the
// renderer's.
#include "app/console.h"
#include "app/current_scene.h"
#include "app/frame.h"
#include "app/frame_report.h"

void drawFrame() {
  writeFrameReport(consoleStream(), currentFrameScene());
  noteConsoleWritten();
}
