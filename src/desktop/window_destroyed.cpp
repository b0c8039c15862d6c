#include "desktop/window_destroyed.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <cstdlib>

#include "posix/lost_report.h"

namespace {

Window watchedWindow = None;
XErrorHandler toolkitHandler = nullptr;
int glxErrorBase = -1;  // GLX errors are numbered from here
// GLXBadDrawable of the GLX protocol (its header is not for clients).
constexpr int kGlxBadDrawable = 2;

int ignoreError(Display*, XErrorEvent*) { return 0; }

[[noreturn]] void endAsClosed() {
  // The toolkit's clean-up at exit destroys the window once more; that
  // request can only fail, and must not turn the end into an X error.
  XSetErrorHandler(ignoreError);
  // The status a close from the window manager ends with.
  std::exit(reportExitStatus());
}

// Requests already on their way when another client destroyed the window
// (a frame's buffer swap, say) fail on it. The window's own id, no longer a
// window or drawable, can only mean that it is gone. Nothing may talk to the
// server from here, not even the clean-up at exit (it would wait for the
// connection this handler holds); every console line is flushed already.
int onXError(Display* display, XErrorEvent* error) {
  const bool missing = error->error_code == BadWindow || error->error_code == BadDrawable ||
                       (glxErrorBase >= 0 && error->error_code == glxErrorBase + kGlxBadDrawable);
  if (watchedWindow != None && error->resourceid == watchedWindow && missing) {
    _exit(reportExitStatus());
  }
  return toolkitHandler != nullptr ? toolkitHandler(display, error) : 0;
}

bool windowExists(Display* display, Window window) {
  // Errors of earlier requests are handled as before.
  XSync(display, False);
  const XErrorHandler previous = XSetErrorHandler(ignoreError);
  XWindowAttributes attributes;
  const Status found = XGetWindowAttributes(display, window, &attributes);
  XSetErrorHandler(previous);
  return found != 0;
}

// Destroying a mapped window unmaps it first; the toolkit reports that as
// hidden, with the window's context current.
void onWindowStatus(int state) {
  if (state != GLUT_HIDDEN || watchedWindow == None) return;
  Display* display = glXGetCurrentDisplay();
  if (display != nullptr && !windowExists(display, watchedWindow)) endAsClosed();
}

}  // namespace

void endWhenWindowIsDestroyed() {
  // The toolkit draws straight into the window: it is the context's drawable.
  watchedWindow = glXGetCurrentDrawable();
  int eventBase = 0;
  if (!glXQueryExtension(glXGetCurrentDisplay(), &glxErrorBase, &eventBase)) glxErrorBase = -1;
  toolkitHandler = XSetErrorHandler(onXError);
  glutWindowStatusFunc(onWindowStatus);
}
