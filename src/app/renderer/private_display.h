// PrivateDisplay: an X server of the renderer's own, so it needs no display
// from the user. Xvfb picks a free display itself (-displayfd), has a 24-bit
// screen larger than the viewer's window, no TCP and no reset; its output is
// discarded so that standard output stays the viewer's console report.
//
// The server is ended by its process id on every path: stop(), the
// destructor, exit() (freeglut exits on fatal errors), SIGINT, SIGTERM and
// SIGHUP; and the kernel ends it if the renderer dies in any other way.
#pragma once

#include <sys/types.h>

#include <cstddef>

class PrivateDisplay {
 public:
  PrivateDisplay() = default;
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // Starts the server and waits until it accepts clients; false with a
  // one-line reason in `error`. Only one may run at a time.
  bool start(char* error, std::size_t errorSize, double timeoutSeconds = 10.0);

  // TERM, a short wait, then KILL. Safe to call more than once.
  void stop();

  // ":N", valid after a successful start.
  const char* name() const { return name_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  char name_[32] = "";
};
