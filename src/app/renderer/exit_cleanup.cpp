/*
 * Ends a registered process and removes a registered file when the program exits or a caught
 * signal stops it. Both routes run the same cleanUp, which works only from the globals below.
 */
#include "app/renderer/exit_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile pid_t serverToEnd = -1;
char fileToRemove[PATH_MAX];
volatile sig_atomic_t haveFileToRemove = 0;
bool installed = false;

void cleanUp() {
  const pid_t pid = serverToEnd;
  // kill takes 0 or a negative pid as a group of processes, so the -1 for none must not reach it.
  if (pid > 0) kill(pid, SIGTERM);
  if (haveFileToRemove != 0) unlink(fileToRemove);
}

void onFatalSignal(int signalNumber) {
  cleanUp();
  // With the default action back, the raised signal ends the process instead of entering this
  // handler again.
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

sigset_t caughtSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : kCaughtSignals) sigaddset(&set, signalNumber);
  return set;
}

}  // namespace

void installExitCleanup() {
  if (installed) return;
  installed = true;
  std::atexit(cleanUp);
  for (int signalNumber : kCaughtSignals) signal(signalNumber, onFatalSignal);
}

void endServerOnExit(pid_t pid) { serverToEnd = pid; }

void removeOnExit(const char* path) {
  haveFileToRemove = 0;
  if (path == nullptr) return;
  // A path that does not fit cannot have been made by mkstemp either.
  if (std::strlen(path) >= sizeof fileToRemove) return;
  std::strcpy(fileToRemove, path);
  haveFileToRemove = 1;
}

CleanupSignalsHeld::CleanupSignalsHeld() {
  const sigset_t set = caughtSignals();
  pthread_sigmask(SIG_BLOCK, &set, &before_);
}

// Restores the saved mask rather than unblocking, so an inner holder leaves the signals blocked
// for an outer one.
CleanupSignalsHeld::~CleanupSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
