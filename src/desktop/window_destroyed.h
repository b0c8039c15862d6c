// Ending the viewer when another client destroys its window (as
// `xdotool windowclose` does), as a close from the window manager ends it.
//
// freeglut ignores DestroyNotify, so the viewer used to run on with no
// window. Destroying a mapped window unmaps it first, and freeglut reports
// the unmap to the window-status callback; there one round trip to the
// server tells a destroyed window from a hidden one. A frame under way at
// that moment fails on the missing window instead, and that X error ends the
// viewer the same way. No frame is drawn and no other event is handled
// differently.
#pragma once

// Watches the current window: registers its window-status callback and an X
// error handler that passes every other error on to the toolkit's.
void endWhenWindowIsDestroyed();
