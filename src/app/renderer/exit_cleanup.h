// What the renderer leaves nothing of, however it ends short of SIGKILL: the
// private X server it started and the temporary file a picture is being
// written to. Both are kept ready as plain data, so the handler of SIGINT,
// SIGTERM and SIGHUP makes only async-signal-safe calls (kill, unlink,
// signal, raise) and then ends the process by the same signal, as if it had
// not been caught. exit() (freeglut exits on fatal errors) does the same.
#pragma once

#include <signal.h>
#include <sys/types.h>

// Installs the signal handlers and the exit handler; later calls do nothing.
void installExitCleanup();

// The server to end, or -1 for none.
void endServerOnExit(pid_t pid);

// The file to remove, or nullptr for none; the path is copied. Call it while
// a CleanupSignalsHeld is alive, so that the handler never meets a file that
// exists but is not registered yet, or a half-copied name.
void removeOnExit(const char* path);

// Holds back SIGINT, SIGTERM and SIGHUP while it lives; one that arrives
// meanwhile is handled when it ends.
class CleanupSignalsHeld {
 public:
  CleanupSignalsHeld();
  ~CleanupSignalsHeld();
  CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
  CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

 private:
  sigset_t before_;
};
