/*
 * Keeps the server's pid and a fixed table of file names in static storage; one routine ends the
 * server and unlinks the files, both at exit and on a caught signal. Callers take a slot for a
 * file and clear it once the file is to stay.
 */
#include "headless/exit_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// SIGPIPE too: a report piped into a reader that stops early (head) ends
// the renderer by it.
constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

volatile pid_t serverToEnd = -1;
char filesToRemove[kMaxFilesToRemove][PATH_MAX];
volatile sig_atomic_t haveFileToRemove[kMaxFilesToRemove] = {};
bool installed = false;

void cleanUp() {
  const pid_t pid = serverToEnd;
  // The test matters: kill with -1 would signal every process the user may reach, and with 0 the
  // renderer's own process group.
  if (pid > 0) kill(pid, SIGTERM);
  for (int slot = 0; slot < kMaxFilesToRemove; ++slot) {
    if (haveFileToRemove[slot] != 0) unlink(filesToRemove[slot]);
  }
}

void onFatalSignal(int signalNumber) {
  cleanUp();
  // The signal is blocked while its handler runs, so the raised one takes its default action once
  // this returns.
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

sigset_t caughtSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : kCaughtSignals) sigaddset(&set, signalNumber);
  return set;
}

bool ignoredAtStart(int signalNumber) {
  struct sigaction current;
  return sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void installExitCleanup() {
  if (installed) return;
  installed = true;
  std::atexit(cleanUp);
  for (int signalNumber : kCaughtSignals) {
    if (!ignoredAtStart(signalNumber)) signal(signalNumber, onFatalSignal);
  }
}

void endServerOnExit(pid_t pid) { serverToEnd = pid; }

int removeOnExit(const char* path) {
  if (std::strlen(path) >= PATH_MAX) return -1;
  for (int slot = 0; slot < kMaxFilesToRemove; ++slot) {
    if (haveFileToRemove[slot] != 0) continue;
    std::strcpy(filesToRemove[slot], path);
    // Set after the copy, so that a marked slot holds a whole name.
    haveFileToRemove[slot] = 1;
    return slot;
  }
  return -1;
}

void keepOnExit(int slot) {
  if (slot >= 0 && slot < kMaxFilesToRemove) haveFileToRemove[slot] = 0;
}

CleanupSignalsHeld::CleanupSignalsHeld() {
  const sigset_t set = caughtSignals();
  pthread_sigmask(SIG_BLOCK, &set, &before_);
}

// Puts back the earlier mask rather than unblocking, so an inner hold leaves an outer one in
// force.
CleanupSignalsHeld::~CleanupSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
