// The toolkit's input callbacks. They turn events into changes of the view
// state and the camera; every motion event and every key press then draws
// exactly one frame by a direct call (the toolkit is never asked to
// redisplay), while a button event alone draws nothing.
#pragma once

// Records the position and the button; pressed or released alike.
void onMouseButton(int button, int state, int x, int y);

// Left drag orbits, middle pans in whole tenths, right zooms by percent.
void onMouseMotion(int x, int y);

// The key table; upper and lower case act alike. x and y are not used.
void onKey(unsigned char key, int x, int y);
