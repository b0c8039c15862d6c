// What the renderer leaves nothing of, however it ends short of SIGKILL: the
// private X server it started and the temporary files its outputs are being
// written to. Both are kept ready as plain data, so the handler of SIGINT,
// SIGTERM, SIGHUP and SIGPIPE makes only async-signal-safe calls (kill, unlink,
// signal, raise) and then ends the process by the same signal, as if it had
// not been caught. exit() (freeglut exits on fatal errors) does the same.
//
// A signal that was ignored when the renderer started (nohup, a shell's
// background job) stays ignored: the user chose that it ends nothing.
#pragma once

#include <signal.h>
#include <sys/types.h>

// Installs the signal handlers and the exit handler; later calls do nothing.
void installExitCleanup();

// The server to end, or -1 for none.
void endServerOnExit(pid_t pid);

// How many files can be registered at once.
constexpr int kMaxFilesToRemove = 8;

// Registers a file to remove and returns its slot, or -1 when it cannot be
// kept (every slot taken, or a path longer than PATH_MAX, which mkstemp
// cannot have made either). The path is copied. Call it, and keepOnExit,
// while a CleanupSignalsHeld is alive, so that the handler never meets a
// file that exists but is not registered yet, or a half-copied name.
int removeOnExit(const char* path);

// Forgets the file in `slot` (from removeOnExit; -1 does nothing).
void keepOnExit(int slot);

// Holds back SIGINT, SIGTERM, SIGHUP and SIGPIPE while it lives; one that arrives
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
