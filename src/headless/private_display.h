// PrivateDisplay: an X server of the renderer's own, so it needs no display
// from the user. Xvfb picks a free display itself (-displayfd), has a 24-bit
// screen larger than the viewer's window and no reset; its output is
// discarded so that standard output stays the viewer's console report.
//
// It is private: it lets in only a client that sends its cookie
// (ServerCookie, -auth), and it listens on no TCP port, only on the local
// sockets of its display (the file in /tmp/.X11-unix and Linux's abstract
// socket of the same name, which Xlib tries first). Both are kept: a
// server without the abstract one would take a display number whose
// abstract name another server holds, and its clients would reach that
// other server.
//
// The server is ended by its process id on every path: stop(), the
// destructor, and through the exit cleanup exit() (freeglut exits on fatal
// errors), SIGINT, SIGTERM, SIGHUP and SIGPIPE; the kernel ends it if the renderer
// dies in any other way.
#pragma once

#include <sys/types.h>

#include <string>

#include "headless/server_cookie.h"

class PrivateDisplay {
 public:
  PrivateDisplay() = default;
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // Starts the server and waits until it accepts clients; false with a
  // one-line reason in `error`. Only one may run at a time.
  bool start(std::string& error, double timeoutSeconds = 10.0);

  // start() in two halves, so that other work is done while the server
  // starts (it takes far longer than the rest of a run's start-up): launch()
  // starts it and returns at once; waitUntilReady() waits, and says why
  // either half failed.
  void launch();
  bool waitUntilReady(std::string& error, double timeoutSeconds = 10.0);

  // TERM, a short wait, then KILL. Safe to call more than once.
  void stop();

  // ":N", valid after a successful start.
  const std::string& name() const { return name_; }
  pid_t pid() const { return pid_; }
  // The cookie a client must send, valid after a successful start.
  const ServerCookie& cookie() const { return cookie_; }

 private:
  pid_t pid_ = -1;
  int readyPipe_ = -1;  // the read end Xvfb writes its display number to
  std::string launchFailure_;
  std::string name_;
  ServerCookie cookie_;
};
