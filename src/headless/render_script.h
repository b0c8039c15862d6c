// Playing a renderer script through the viewer's own input callbacks, so
// every key and every drag changes the state, draws and reports exactly as
// the same event does in the viewer's window.
//
// A drag is one button press at the window's centre, one motion event to the
// centre plus (dx, dy) and the release there: one frame, like a single
// pointer move with the button held in the viewer.
#pragma once

#include "headless/render_options.h"

struct DragPath {
  int button;  // the toolkit's: 0 left, 1 middle, 2 right
  int fromX;
  int fromY;
  int toX;
  int toY;
};

DragPath dragPath(const RenderEvent& event);

// Runs every event of options in order. After each frame that an event draws
// `afterFrame` is called with the frame's number (1 for the first); it
// returns false to stop the script, and playRenderScript then returns false.
bool playRenderScript(const RenderOptions& options, bool (*afterFrame)(int frame, void* context),
                      void* context);
