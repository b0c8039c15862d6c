/*
 * Converts a pointer offset into press, motion and release calls on the viewer's mouse callbacks.
 */
#include "app/scripted_drag.h"

#include "app/input.h"
#include "app/viewer_globals.h"

namespace {

// GLUT's button states; the viewer records releases just like presses.
constexpr int kButtonDown = 0;
constexpr int kButtonUp = 1;

}  // namespace

DragPath dragPath(int button, int dx, int dy) {
  // An 800 x 600 window gives centre (400, 300), so dx 10, dy -20 ends at (410, 280).
  const int centreX = static_cast<int>(viewState.windowWidth) / 2;
  const int centreY = static_cast<int>(viewState.windowHeight) / 2;
  return {button, centreX, centreY, centreX + dx, centreY + dy};
}

void playDrag(int button, int dx, int dy) {
  const DragPath path = dragPath(button, dx, dy);
  onMouseButton(path.button, kButtonDown, path.fromX, path.fromY);
  onMouseMotion(path.toX, path.toY);
  onMouseButton(path.button, kButtonUp, path.toX, path.toY);
}
