// What the renderer leaves nothing of, however it ends short of SIGKILL: the
// private X server it started, the private directory of that server's
// cookie, and the temporary files its outputs are being written to. Both are kept ready as plain
// data, so the signal handler makes only async-signal-safe calls (kill, unlink, sigaction, raise)
// and then ends the process by the same signal, as if it had not been caught. exit() (freeglut
// exits on fatal errors) does the same.
//
// Caught: every signal whose default action ends the process: those another
// program sends (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
// SIGALRM, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSTKFLT, the real-time
// signals), those of the process's own limits and pipes (SIGPIPE, SIGXCPU,
// SIGXFSZ), and those raised by what a thread did: the faults (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) and abort() (SIGABRT: a failed
// assertion, an uncaught exception).
//
// Only a signal whose action is still the default when the renderer starts
// is taken: one that was ignored (nohup, a shell's background job) stays
// ignored, as the user chose that it ends nothing, and one that already has
// a handler (a sanitizer's, a profiler's) keeps it.
//
// A signal sent to the process may be taken by any thread not blocking it,
// and the libraries' threads (the video encoder's) block nothing; such a
// signal is passed on to the main thread, whose CleanupSignalsHeld then
// holds it back. A fault or an abort() is handled in the thread that raised
// it, at once.
#pragma once

#include <signal.h>
#include <sys/types.h>

// Installs the signal handlers and the exit handler; later calls do nothing.
// Called from the main thread.
void installExitCleanup();

// The server to end, or -1 for none.
void endServerOnExit(pid_t pid);

// From here on a fault or abort() of the process's own ends it with status
// 1, after the cleanup and with the server waited for, and `line` (copied,
// at most kMaxFaultLine bytes; a newline is added) on standard error, in
// place of ending it by the signal: for a run under a limit of address
// space, where a library that faults has most likely met an allocation it
// did not check. Called from the main thread as the run moves on, so the
// line can say what was being done; nullptr ends by the signal again.
void reportFaultsAs(const char* line);

constexpr int kMaxFaultLine = 480;

// How many files can be registered at once.
constexpr int kMaxFilesToRemove = 16;

// Registers a file to remove and returns its slot, or -1 when it cannot be
// kept (every slot taken, or a path longer than PATH_MAX, which mkstemp
// cannot have made either). The path is copied. Call it, and keepOnExit,
// while a CleanupSignalsHeld is alive, so that the handler never meets a
// file that exists but is not registered yet, or a half-copied name.
int removeOnExit(const char* path);

// removeOnExit for a directory, which is removed after every file, so that
// the files registered in it go first; one left holding others stays.
int removeDirectoryOnExit(const char* path);

// Forgets the file or directory in `slot` (from removeOnExit or
// removeDirectoryOnExit; -1 does nothing).
void keepOnExit(int slot);

// Holds back, in the main thread, every signal the cleanup catches while it
// lives, the faults and abort() excepted; one that arrives meanwhile is
// handled when it ends.
class CleanupSignalsHeld {
 public:
  CleanupSignalsHeld();
  ~CleanupSignalsHeld();
  CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
  CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

 private:
  sigset_t before_;
};
