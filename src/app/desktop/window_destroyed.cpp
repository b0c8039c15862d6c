#include "app/desktop/window_destroyed.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace {

int ignoreError(Display*, XErrorEvent*) { return 0; }

bool windowExists(Display* display, Window window) {
  // Errors of earlier requests still go to the toolkit's handler.
  XSync(display, False);
  const XErrorHandler previous = XSetErrorHandler(ignoreError);
  XWindowAttributes attributes;
  const Status found = XGetWindowAttributes(display, window, &attributes);
  XSetErrorHandler(previous);
  return found != 0;
}

// The toolkit makes the window's context current before calling back, and
// its drawable is the window itself.
void onWindowStatus(int state) {
  if (state != GLUT_HIDDEN) return;
  Display* display = glXGetCurrentDisplay();
  const GLXDrawable window = glXGetCurrentDrawable();
  if (display == nullptr || window == None) return;
  if (windowExists(display, window)) return;
  // The toolkit's clean-up at exit destroys the window once more; that
  // request can only fail, and must not turn the end into an X error.
  XSetErrorHandler(ignoreError);
  // The status a close from the window manager ends with.
  std::exit(0);
}

}  // namespace

void endWhenWindowIsDestroyed() { glutWindowStatusFunc(onWindowStatus); }
