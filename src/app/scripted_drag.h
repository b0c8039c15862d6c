// A drag as a script plays it, through the viewer's own mouse callbacks: the
// button pressed at the window's centre, one motion event to the centre plus
// (dx, dy) and the release there. It draws one frame, as a single pointer
// move with the button held does in the viewer's window.
#pragma once

struct DragPath {
  int button;  // the toolkit's: 0 left, 1 middle, 2 right
  int fromX;
  int fromY;
  int toX;
  int toY;
};

DragPath dragPath(int button, int dx, int dy);

// Plays the drag of dragPath(button, dx, dy).
void playDrag(int button, int dx, int dy);
